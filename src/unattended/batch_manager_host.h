#pragma once
// What the batch manager asks of the program around it: the open site's
// model, the sites to choose accounts from, the operator's name, the end
// of recording, and the wait cursor. The shell implements it; tests answer
// it themselves.

#include <optional>
#include <string>
#include <vector>

class BatchManagerHost {
public:
    virtual ~BatchManagerHost() = default;
    // The panel model name of the open site; empty when none is open.
    virtual std::string DocumentModelName() const = 0;
    // The Sites dialog as a chooser over the models given (empty: all);
    // the chosen site names, nothing when it was left without choosing.
    virtual std::optional<std::vector<std::string>> ChooseSites(const std::vector<std::string>& models) = 0;
    // Every account of the sites store whose model is one given (empty: all).
    virtual std::vector<std::string> AccountsByModel(const std::vector<std::string>& models) = 0;
    virtual std::string OperatorName() const = 0;
    // Recording ends: its mode bit is cleared and the recorded site is
    // replaced by a fresh untitled one of the same model.
    virtual void EndRecording() = 0;
    virtual void SetWaitCursor(bool on) = 0;
};
