#pragma once
// Text ids of the operator store's messages and dialogs.

namespace user_text {
// Messages of the store.
constexpr int kIllegalPasswordRetry = 32845;
constexpr int kNameTaken = 32849;
constexpr int kAddWriteFailed = 33056;
constexpr int kUserAdded = 33057;
constexpr int kDeleteWrongPassword = 33058;
constexpr int kCannotDeleteCurrent = 33059;
constexpr int kStoreOpenFailed = 33060;
constexpr int kStoreUpdateFailed = 33061;
constexpr int kUserDeleted = 33062;
constexpr int kChangeWrongPassword = 33063;
constexpr int kPasswordChanged = 33065;
constexpr int kCannotDeleteHigherLevel = 43359;
constexpr int kLevelFileMissing = 43360;
constexpr int kStoreDamagedUnchanged = 46801;
constexpr int kStoreDamagedAtLogin = 46802;
constexpr int kLevelFileUnreadable = 46803;
constexpr int kStoreKeyMissing = 46804;
constexpr int kLevelNotAllowed = 46805;
constexpr int kNotAllowedToManageUsers = 46806;
constexpr int kTextNotInCodePage = 46808;
constexpr int kStoreNotRestored = 46809;
constexpr int kLastReadableOperator = 46810;
constexpr int kOlderStoreUnreadable = 46811;
constexpr int kStoreBusyAtLogin = 46812;
constexpr int kStoreBusy = 46813;
constexpr int kFirstPasswordUnreadable = 46814;
constexpr int kStoreFolderUnwritable = 46815;
// The access level list's entry that keeps an operator's level.
constexpr int kKeepCurrentLevel = 46807;
}  // namespace user_text

#include <string>

class Texts;

// A text of the shell in the current language, the built-in English text
// when the language has none.
std::string UserText(const Texts& texts, int text_id);
