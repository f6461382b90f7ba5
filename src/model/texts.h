#pragma once
// What a controller needs of the text service: the texts by id in the run's
// language and the direction they read in.

#include <string>
#include <string_view>

class Texts {
public:
    virtual ~Texts() = default;
    // The catalogue's text of an id, else the fallback.
    virtual std::string GetText(int text_id, std::string_view fallback) const = 0;
    // The catalogue's text of an id; false when the catalogue has none.
    virtual bool LoadText(int text_id, std::string& text) const = 0;
    virtual bool IsRightToLeft() const = 0;
};
