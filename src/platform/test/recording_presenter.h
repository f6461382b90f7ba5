#pragma once
// Test presenter: records every request and answers with the next scripted
// answer, or with the default button when none is scripted.

#include <deque>
#include <vector>

#include "platform/presenter.h"

namespace platform {

class RecordingPresenter : public Presenter {
public:
    int showMessage(const MessageRequest& request) override {
        shown.push_back(request);
        if (!answers.empty()) {
            int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return mb::defaultAnswer(request.style);
    }

    std::vector<MessageRequest> shown;
    std::deque<int> answers;
};

}  // namespace platform
