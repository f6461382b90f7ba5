#pragma once
// A modem line the server mode can be driven over without a modem: the
// test says what the modem answers and who calls.

#include <string>
#include <vector>

#include "unattended/server_link.h"

class FakeServerLink : public ServerLink {
public:
    bool OpenPort() override {
        ++opened;
        return portOpens;
    }
    bool Arm(const std::string& answer_command) override {
        armed.push_back(answer_command);
        answer.clear();
        return portOpens;
    }
    std::string LastAnswer() const override { return answer; }
    std::string CallerNumber() const override { return caller; }
    void ClearAnswers() override {
        answer.clear();
        caller.clear();
    }
    void TakeLine() override { ++linesTaken; }

    bool portOpens = true;
    int opened = 0;
    int linesTaken = 0;
    std::vector<std::string> armed;
    std::string answer;
    std::string caller;
};
