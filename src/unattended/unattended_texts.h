/*
 * Pairs each message number of the unattended modes with a name, as plain compile-time integers
 * that hold no text themselves. The number is the link to the text, so giving a name another value
 * makes it select another message.
 */
#pragma once
// Text ids of the unattended modes that the code names (texts and English
// defaults in strings.txt beside this file).

namespace unattended_text {
// Change results.
constexpr int kOk = 1;
constexpr int kInvalidLineFormat = 43287;
constexpr int kDataInvalid = 43288;
constexpr int kDataFormatInvalid = 43289;
constexpr int kDataInternalError = 43290;
constexpr int kProtectedData = 43291;
constexpr int kNoAnswerProtectedData = 43292;
// Task types and statuses.
constexpr int kOnFirstTime = 43369;
constexpr int kImmediate = 43217;
constexpr int kPending = 43218;
// Smaller than the two ids before it: the list is grouped by subject, not by number, so a new id
// has to be compared with the whole list.
constexpr int kTemplate = 43214;
// This and the next three statuses are consecutive, 43479 to 43482.
constexpr int kWaiting = 43479;
constexpr int kInProcess = 43480;
constexpr int kFinishedWithoutErrors = 43481;
constexpr int kFinishedWithErrors = 43482;
// Account results.
constexpr int kGeneralError = 43293;
constexpr int kAccountOk = 43294;
constexpr int kPartial = 43295;
constexpr int kInvalidDownloadCode = 43296;
constexpr int kInvalidPhone = 43297;
constexpr int kLineBusy = 43298;
constexpr int kNoAnswer = 43299;
constexpr int kNoCarrier = 43300;
constexpr int kNoDialTone = 43301;
constexpr int kLineDisconnected = 43302;
constexpr int kModemError = 43303;
constexpr int kWrongDownloadCode = 43304;
constexpr int kManualTermination = 43305;
constexpr int kManualDialTermination = 43306;
constexpr int kFileNotFound = 43307;
constexpr int kSharingViolation = 43308;
// The account results stop being consecutive here: 43308 is followed by 43358 and then 43540.
constexpr int kUnknownPanelModel = 43358;
constexpr int kDeleted = 43540;
// The batch manager.
constexpr int kTaskSaved = 43227;
// Messages of this tree's own.
constexpr int kTaskNotSaved = 48800;
// These ids run on by one from kTaskNotSaved, 48800 to 48815.
constexpr int kTaskNotDeleted = 48801;
constexpr int kTaskNotReCreated = 48802;
constexpr int kTaskFileLine = 48803;
constexpr int kTaskFileUnreadable = 48804;
constexpr int kTaskFileNulByte = 48805;
constexpr int kTaskFileHeaderShort = 48806;
constexpr int kTaskFileVersion = 48807;
constexpr int kTaskFileLineTooLong = 48808;
constexpr int kResultFileNotCreated = 48809;
constexpr int kTaskTokenPath = 48810;
constexpr int kResultNameEmpty = 48811;
constexpr int kTaskFileTooLarge = 48812;
constexpr int kStatusNotWritten = 48813;
constexpr int kSiteFileUnreadable = 48814;
constexpr int kTaskNotFinished = 48815;
}  // namespace unattended_text
