#pragma once
// How often a recording presenter was shown a message of a text id (the
// caption of such a message holds "[id]").

#include <string>

#include "platform/test/recording_presenter.h"

inline int CountShown(const platform::RecordingPresenter& presenter, int text_id) {
    const std::string mark = "[" + std::to_string(text_id) + "]";
    int count = 0;
    for (const auto& request : presenter.shown)
        if (request.caption.find(mark) != std::string::npos) ++count;
    return count;
}
