/*
 * Holds in-memory forms of the texts, messages and settings that AppServices is made of, and
 * RecordingServices bundles one of each. A test passes Services() to the code under test and then
 * reads the public members of the same bundle to see what was shown or stored.
 */
#pragma once
// Services a controller can be handed in a test in place of the program's:
// texts fall back to their English, messages and the guide are counted, and
// settings live in a map. A controller that still reached the program's own
// objects would miss them.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/app_services.h"

class FallbackTexts : public Texts {
public:
    std::string GetText(int, std::string_view fallback) const override { return std::string(fallback); }
    // Reports that no text was found and leaves the caller's string untouched.
    bool LoadText(int, std::string&) const override { return false; }
    bool IsRightToLeft() const override { return false; }
};

// Keeps the shown messages in order. One shown by id is kept as "#" and the number, so id 42 reads
// "#42"; its arguments are dropped, and a test compares ids instead of wording.
class RecordingMessages : public UserMessages {
public:
    int ShowMessageById(int text_id) override { return Record("#" + std::to_string(text_id)); }
    int ShowMessageById(int text_id, std::initializer_list<std::string>) override {
        return Record("#" + std::to_string(text_id));
    }
    int ShowMessage(const std::string& text, int) override { return Record(text); }
    bool AreMessageBoxesEnabled() const override { return enabled; }
    // Returns the state before the call, so a caller can put it back later.
    bool EnableMessageBoxes(bool enable) override { return std::exchange(enabled, enable); }
    bool ShowHelpContents() override {
        ++helpShown;
        return true;
    }

    std::vector<std::string> shown;
    int helpShown = 0;
    bool enabled = true;

private:
    // While boxes are disabled nothing is recorded, but the answer is still 1, so the caller goes
    // on the same way in both states.
    int Record(std::string text) {
        if (enabled) shown.push_back(std::move(text));
        return 1;
    }
};

// Protected settings share the map with plain ones and are stored as given, so a test can write an
// entry one way and read it the other.
class MapSettings : public ProfileSettings {
public:
    std::string GetSetting(std::string_view section, std::string_view entry, std::string_view fallback) const override {
        auto found = values.find(Key(section, entry));
        // An entry stored as an empty string is found and returned empty; the fallback is for
        // absent entries only.
        return found == values.end() ? std::string(fallback) : found->second;
    }
    bool WriteSetting(std::string_view section, std::string_view entry, std::string_view value) override {
        values[Key(section, entry)] = std::string(value);
        return true;
    }
    // Tells an absent entry from an empty one, which GetSetting with an empty fallback cannot do.
    std::optional<std::string> FindSetting(std::string_view section, std::string_view entry) const override {
        auto found = values.find(Key(section, entry));
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    std::string GetProtectedSetting(std::string_view section, std::string_view entry,
                                    std::string_view fallback) const override {
        return GetSetting(section, entry, fallback);
    }
    bool WriteProtectedSetting(std::string_view section, std::string_view entry, std::string_view value) override {
        return WriteSetting(section, entry, value);
    }

    // Joins both names into one map key: "Advance" and "ADM Active" give "Advance|ADM Active".
    // Letter case counts.
    static std::string Key(std::string_view section, std::string_view entry) {
        return std::string(section) + "|" + std::string(entry);
    }
    std::map<std::string, std::string> values;
};

struct RecordingServices {
    FallbackTexts texts;
    RecordingMessages messages;
    MapSettings settings;
    AppServices Services() { return AppServices{texts, messages, settings}; }
};
