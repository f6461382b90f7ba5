/*
 * Translates a message box style into its button ids, their number and the default answer, all
 * from the one table in buttonsOf. A style not listed there has a single OK button.
 */
#include "platform/presenter.h"

namespace platform::mb {

namespace {
struct Buttons {
    int count;
    int ids[3];
};

Buttons buttonsOf(unsigned style) {
    switch (style & ButtonMask) {
    case OkCancel: return {2, {IdOk, IdCancel, 0}};
    case AbortRetryIgnore: return {3, {IdAbort, IdRetry, IdIgnore}};
    case YesNoCancel: return {3, {IdYes, IdNo, IdCancel}};
    case YesNo: return {2, {IdYes, IdNo, 0}};
    case RetryCancel: return {2, {IdRetry, IdCancel, 0}};
    case CancelTryContinue: return {3, {IdCancel, IdTryAgain, IdContinue}};
    default: return {1, {IdOk, 0, 0}};
    }
}
}  // namespace

int buttonCount(unsigned style) { return buttonsOf(style).count; }

int buttonAt(unsigned style, int index) {
    Buttons b = buttonsOf(style);
    return index >= 0 && index < b.count ? b.ids[index] : 0;
}

// The style holds the default button's position, counted from 0. One past the last button falls
// back to the first: position 2 with YesNo gives IdYes.
int defaultAnswer(unsigned style) {
    int index = static_cast<int>((style & DefaultButtonMask) >> 8);
    if (index >= buttonCount(style)) index = 0;
    return buttonAt(style, index);
}

}  // namespace platform::mb
