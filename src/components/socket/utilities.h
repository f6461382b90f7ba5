#pragma once
// The socket library's helper object: big-endian number, IP-text and date
// conversions, bits, byte-texts and byte arrays, a sort, a search and a merge
// over value arrays, a line limiter and a rolling text log.
//
// A byte-text is a std::string whose every char stands for one byte. Nothing
// here throws: a member that fails returns its neutral value (0, empty) and
// leaves the reason in LastError(), which every call clears first.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/socket/automation_error.h"
#include "components/socket/qorv_socket_api.h"
#include "components/socket/variant.h"

namespace QorvSocket {

enum enLogStatus {
    enLogOK = 1,
    enUnableToCreateFolder = 2,
    enCurrentLogFileNotFound = 3,
    enUndefinedError = 4,
};

class RollingLog;

class QORVSOCKET_API Utilities {
public:
    // The clock of the log (local time); the system clock when not given.
    using Clock = std::function<Date()>;
    explicit Utilities(Clock clock = {});
    ~Utilities();
    Utilities(const Utilities&) = delete;
    Utilities& operator=(const Utilities&) = delete;

    const AutomationError& LastError() const { return lastError_; }

    // IP texts. IsIP trims blanks from the caller's text.
    bool IsIP(std::string& IP);
    std::string Turn4CharsIntoAStringIP(const std::string& The4Chars, long& startfrom);
    std::string Turn4CharsIntoAStringIP(const std::string& The4Chars);
    std::string Turn4BytesIntoAStringIP(const ByteArray& The4Bytes, long startfrom);
    std::string TurnStringIPInto4Chars(const std::string& StringIP);
    ByteArray TurnStringIPInto4Bytes(const std::string& StringIP);

    // Big-endian numbers. The 2-byte readers give signed 16-bit values, the
    // 4-byte readers signed 32-bit values.
    ByteArray TurnIntInto2Bytes(long TheInt);
    std::string TurnIntInto2Chars(long TheInt);
    long Turn2CharsIntoAnInt(const std::string& Chars);
    long Turn2BytesIntoAnInt(const ByteArray& Bytes, long StartPoint = 0);
    ByteArray TurnLongInto4Bytes(long TheLong);
    std::string TurnLongInto4Chars(long TheLong);
    long Turn4CharsIntoALong(const std::string& Bytes);
    long Turn4BytesIntoALong(const ByteArray& Bytes, long StartPoint = 0);

    // Bits 1 (least significant) to 8.
    void PaintBit(std::uint8_t& TheByte, std::uint8_t BitNumber, bool BitIsTrue);
    std::uint8_t GetBitValue(std::uint8_t TheByte, std::uint8_t BitNumber);

    // Byte-texts and byte arrays; start points and lengths of 0 mean "from
    // the start" and "to the end" and are written back.
    ByteArray TurnStringIntoByteArray(const std::string& TheString, long& StartPoint, long& Length);
    ByteArray TurnStringIntoByteArray(const std::string& TheString);
    std::string TurnByteArrayIntoString(const ByteArray& Bytes, long StartPoint, long& Length);
    std::string TurnByteArrayIntoString(const ByteArray& Bytes);
    std::string GetNullTerminatedString(const std::string& TheString, long& StartPoint);
    std::string GetNullTerminatedStringFromByteArray(const ByteArray& Bytes, long& StartPoint);
    void ArrTrim(ByteArray& Arr, long FromIndex, long& ToIndex);
    void ArrTrim(ByteArray& Arr, long FromIndex = 0);
    void ArrCat(ByteArray& CatTo, const ByteArray& CatThis);
    void ArrCpy(ByteArray& ArrDest, const ByteArray& ArrSource, int StartFromPoint, int NumberOfBytes = 0);

    // Arrays of values, ascending.
    long ArrBinarySearchInASortedArray(const std::vector<Variant>& Arr, const Variant& SearchFor);
    void ArrBubbleSort(std::vector<Variant>& Arr, long& StartPoint);
    // The start points are the first index read from each array: elements of
    // MergeInto before its start point stay in front, those of MergeThis
    // before its start point are left out.
    void MergeSortedArrays(std::vector<Variant>& MergeInto, const std::vector<Variant>& MergeThis,
                           long MergeIntoStartPoint = 0, long MergeThisStartPoint = 0,
                           bool RemoveIdenticalElements = false);

    // Dates as six values: year - 2000, month, day, hour, minute, second.
    std::string TurnDateInto6Chars(Date TheDate);
    Date Turn6CharsIntoADate(const std::string& Chars);
    ByteArray TurnDateInto6Bytes(Date TheDate);
    Date Turn6BytesIntoADate(const ByteArray& TheBytes, long StartPoint);

    // Keeps the first MaxLines lines (ended by CR LF) of the text.
    void LimitStringLineNumber(std::string& TheString, long MaxLines);

    // Appends a line to the rolling log; 0 for a limit leaves it, -1 clears it.
    enLogStatus Log(const std::string& szData, const std::string& szLogNamePrefix = "",
                    const std::string& szLogPath = "", int nNewLogFileEveryXHours = 0, long lMaxBytesInFile = 0);

private:
    void fail(long number, const char* procedure);
    bool sixValuesToDate(const int values[6], Date& out);

    AutomationError lastError_;
    Clock clock_;
    std::unique_ptr<RollingLog> log_;
};

}  // namespace QorvSocket
