#pragma once
// How the core asks the operator. The Qt adapter shows message boxes; the
// test adapter records the requests and answers them.

#include <string>

namespace platform {

// Message-box styles and answers, with the values the stored conventions use.
namespace mb {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned AbortRetryIgnore = 0x2;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned CancelTryContinue = 0x6;
constexpr unsigned ButtonMask = 0xF;
constexpr unsigned IconError = 0x10;
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconWarning = 0x30;
constexpr unsigned IconInformation = 0x40;
constexpr unsigned IconMask = 0xF0;
constexpr unsigned DefaultButton2 = 0x100;
constexpr unsigned DefaultButton3 = 0x200;
constexpr unsigned DefaultButtonMask = 0xF00;
constexpr unsigned RightAligned = 0x80000;
constexpr unsigned RightToLeftReading = 0x100000;

constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdAbort = 3;
constexpr int IdRetry = 4;
constexpr int IdIgnore = 5;
constexpr int IdYes = 6;
constexpr int IdNo = 7;
constexpr int IdTryAgain = 10;
constexpr int IdContinue = 11;

// The answer ids of a style's buttons, in the order they are shown.
int buttonCount(unsigned style);
int buttonAt(unsigned style, int index);
// The answer of the default button (Enter).
int defaultAnswer(unsigned style);
}  // namespace mb

struct MessageRequest {
    std::string text;
    std::string caption;
    unsigned style = 0;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows a modal message and returns the id of the button that closed it.
    virtual int showMessage(const MessageRequest& request) = 0;
};

}  // namespace platform
