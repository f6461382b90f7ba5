/*
 * Offers registry-style keys and typed values on top of a store of text sections. A key is a
 * section named by the root and a backslash path, and a value is a text whose prefix tells its
 * type. The open and create calls set m_root, m_key and m_open, which the value calls then rely
 * on. Writes turn data into bytes and then into prefixed text through WriteValue; reads go back
 * through ReadValue and, for collections, Reader. Record keeps the last code, type and size and
 * turns the code into the boolean result.
 */
#include "model/registry_ex.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/presenter.h"
#include "platform/settings_store.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// WriteValue puts one of these before every value, so a text "dword:5" is stored as "sz:dword:5"
// and comes back as text. A stored value with none of them also reads as text.
constexpr const char* kTextPrefix = "sz:";
constexpr const char* kNumberPrefix = "dword:";
constexpr const char* kBytesPrefix = "hex:";
// The count (and a text's length) takes two bytes, or this mark and four.
constexpr std::uint16_t kLongCount = 0xFFFF;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Two lower-case digits a byte, high half first: 0x1F becomes "1f".
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

// Nothing for an odd length or a character that is no hex digit. An empty text is valid and gives
// no bytes, which is how an empty binary value is stored.
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

// Least significant byte first, whatever the machine's own order: 0x1234 in two bytes is 34 12.
// Higher bytes that do not fit are dropped, so the caller picks the width.
void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutCount(std::vector<std::uint8_t>& out, std::size_t count) {
    // The comparison must be strict, because 65535 itself is the mark. 65534 is written as FE FF,
    // 65535 as FF FF FF FF 00 00.
    if (count < kLongCount) {
        PutNumber(out, count, 2);
    } else {
        PutNumber(out, kLongCount, 2);
        PutNumber(out, count, 4);
    }
}

// Reads the stored collection forms; every read is checked against the end.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    // Reverses PutNumber. With too few bytes left, neither value nor the position changes.
    bool Number(std::uint64_t& value, int bytes) {
        if (m_at + static_cast<std::size_t>(bytes) > m_bytes.size()) return false;
        value = 0;
        for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(m_bytes[m_at++]) << (8 * i);
        return true;
    }
    bool Count(std::size_t& count) {
        std::uint64_t value = 0;
        if (!Number(value, 2)) return false;
        if (value == kLongCount && !Number(value, 4)) return false;
        // Set even when the check below fails, so use it only after true. For wider elements the
        // check is a loose bound: a count of 3 dwords with 5 bytes left passes here and fails at
        // the second Number.
        count = static_cast<std::size_t>(value);
        // Never more elements than bytes left: a damaged count asks for nothing huge.
        return count <= m_bytes.size() - m_at;
    }
    // Count has already made sure that length bytes remain, so the range below stays inside the
    // vector.
    bool Text(std::string& text) {
        std::size_t length = 0;
        if (!Count(length)) return false;
        text.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
                    m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + length));
        m_at += length;
        return true;
    }

private:
    // A reference, not a copy: the bytes must outlive the reader.
    const std::vector<std::uint8_t>& m_bytes;
    // The next unread byte; never past the end.
    std::size_t m_at = 0;
};

// The count, then each element in its own width: the words 1 and 2 give 02 00 01 00 02 00. The
// width is not stored, so the value must be read back with the same element type.
template <typename Number>
std::vector<std::uint8_t> NumbersForm(const std::vector<Number>& numbers) {
    std::vector<std::uint8_t> bytes;
    PutCount(bytes, numbers.size());
    for (Number n : numbers) PutNumber(bytes, n, sizeof(Number));
    return bytes;
}

// Fills a local vector first, so numbers is unchanged when the data ends early. Bytes after the
// last element are ignored.
template <typename Number>
bool LoadNumbers(const std::vector<std::uint8_t>& bytes, std::vector<Number>& numbers) {
    Reader reader(bytes);
    std::size_t count = 0;
    if (!reader.Count(count)) return false;
    std::vector<Number> loaded;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t value = 0;
        if (!reader.Number(value, sizeof(Number))) return false;
        loaded.push_back(static_cast<Number>(value));
    }
    numbers = std::move(loaded);
    return true;
}

bool LoadTexts(const std::vector<std::uint8_t>& bytes, std::vector<std::string>& texts) {
    Reader reader(bytes);
    std::size_t count = 0;
    if (!reader.Count(count)) return false;
    // Sizing at once is bounded, since Count refuses more elements than bytes left.
    std::vector<std::string> loaded(count);
    for (std::string& text : loaded)
        if (!reader.Text(text)) return false;
    texts = std::move(loaded);
    return true;
}

// Loads into an array the caller sized, as the array reads do: the loaded
// elements, then back to the caller's size.
template <typename Element, typename Load>
bool LoadSized(const std::vector<std::uint8_t>& bytes, std::vector<Element>& array, Load load) {
    const std::size_t size = array.size();
    std::vector<Element> loaded(10);
    if (!load(bytes, loaded)) return false;
    // With 3 stored elements and a caller's size of 5, the last two become zero or empty; with 8
    // stored, the last three are dropped. An array passed in empty stays empty, so callers must
    // size it first.
    loaded.resize(size);
    array = std::move(loaded);
    return true;
}

}  // namespace

std::filesystem::path KeyStorePath(const std::filesystem::path& profile_folder) {
    return profile_folder / "registry.ini";
}

// m_key reads the name from m_root because root has been moved from by then. Members are
// initialised in declaration order, so m_root must be declared before m_key.
CRegistryEx::CRegistryEx(RegistryRoot root) : m_root(std::move(root)), m_key(m_root.name) {}

CRegistryEx::~CRegistryEx() { Close(); }

// Spaces around the path and backslashes at its ends are ignored: with a root named "R", "\A\B\"
// gives "R\A\B". An empty path gives the root itself. Doubled backslashes inside the path stay.
std::string CRegistryEx::KeyPath(const RegistryRoot& root, const std::string& sub_key) const {
    std::string path = platform::trim(sub_key);
    while (!path.empty() && path.front() == '\\') path.erase(0, 1);
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path.empty() ? root.name : root.name + "\\" + path;
}

std::string CRegistryEx::Below(const std::string& sub_key) const {
    // The open key poses as a root, so KeyPath joins sub_key to it; an empty sub_key means the
    // open key.
    RegistryRoot open{m_root.store, m_key};
    return KeyPath(open, sub_key);
}

// Overwrites all three fields, so a caller that wants to keep the previous result must save it
// first, as WriteDwordCode does.
bool CRegistryEx::Record(long error, int type, std::size_t size) {
    m_lastError = error;
    m_lastType = type;
    m_lastSize = size;
    return error == kSuccess;
}

namespace {

// A root exists as soon as it has a store, even without a section of its own. Without a store
// nothing exists.
bool KeyExists(const RegistryRoot& root, const std::string& key) {
    return root.store && (key == root.name || root.store->sectionExists(key));
}

}  // namespace

// m_path is kept even when the key is missing, but the key that was open before stays open then.
bool CRegistryEx::Open(RegistryRoot root, const std::string& path) {
    m_path = path;
    const std::string key = KeyPath(root, path);
    if (!KeyExists(root, key)) return Record(kNotFound);
    // Moved only now, since KeyPath and KeyExists still needed root.
    m_root = std::move(root);
    m_key = key;
    m_open = true;
    return Record(kSuccess);
}

// Only the flag falls; m_root and m_key keep their values, but the value calls refuse until a key
// is opened again.
void CRegistryEx::Close() { m_open = false; }

// Unlike Open, it leaves m_path alone, and success does not touch the last code, so take the
// outcome from the return value.
bool CRegistryEx::OpenKey(RegistryRoot root, const std::string& sub_key) {
    const std::string key = KeyPath(root, sub_key);
    if (!KeyExists(root, key)) return Record(kNotFound);
    m_root = std::move(root);
    m_key = key;
    m_open = true;
    return true;
}

// Moves down from the open key, not from the root. If the subkey is missing, the current key stays
// open.
bool CRegistryEx::OpenSubKey(const std::string& sub_key) {
    if (!m_open) return Record(kInvalidHandle);
    const std::string key = Below(sub_key);
    if (!KeyExists(m_root, key)) return Record(kNotFound);
    m_key = key;
    return Record(kSuccess);
}

bool CRegistryEx::CreateKey(RegistryRoot root, const std::string& sub_key) {
    const std::string key = KeyPath(root, sub_key);
    if (!root.store) return Record(kInvalidHandle);
    // An existing key is simply opened. The store was tested before this, because KeyExists is
    // also false without one and creating would then use a null pointer.
    if (!KeyExists(root, key) && !root.store->createSection(key)) return Record(kAccessDenied);
    m_root = std::move(root);
    m_key = key;
    m_open = true;
    return Record(kSuccess);
}

bool CRegistryEx::DeleteKey(RegistryRoot root, const std::string& sub_key) {
    const std::string key = KeyPath(root, sub_key);
    // The root itself can't be deleted. The open key is not touched either, so m_key may still
    // name a section that was just removed.
    if (!root.store || key == root.name) return Record(kAccessDenied);
    if (!KeyExists(root, key)) return Record(kNotFound);
    return Record(root.store->removeSection(key) ? kSuccess : kAccessDenied);
}

bool CRegistryEx::ValueExists(const std::string& name) {
    if (!m_open || !m_root.store) return Record(kInvalidHandle);
    return Record(m_root.store->read(m_key, name) ? kSuccess : kNotFound);
}

bool CRegistryEx::DeleteValue(const std::string& name) {
    if (!m_open || !m_root.store) return Record(kInvalidHandle);
    // Reading first tells a missing value from a removal the store refused.
    if (!m_root.store->read(m_key, name)) return Record(kNotFound);
    return Record(m_root.store->remove(m_key, name) ? kSuccess : kAccessDenied);
}

// Decodes the stored text into bytes and a type. value is assigned only on success, so callers
// keep their old data on every failure.
bool CRegistryEx::ReadValue(const std::string& name, std::size_t limit, Value& value) {
    if (!m_open || !m_root.store) return Record(kInvalidHandle);
    const std::optional<std::string> stored = m_root.store->read(m_key, name);
    if (!stored) return Record(kNotFound);
    Value read;
    if (StartsWith(*stored, kNumberPrefix)) {
        const std::string digits = platform::trim(stored->substr(std::char_traits<char>::length(kNumberPrefix)));
        char* end = nullptr;
        // strtoull reports overflow only through errno and never clears it, so an earlier error
        // would otherwise look like a bad number.
        errno = 0;
        const unsigned long long number = std::strtoull(digits.c_str(), &end, 10);
        // Each test catches something strtoull lets through: no digits, overflow, trailing
        // characters as in "12x", more than 32 bits, and a minus sign, which it accepts and wraps
        // to an unsigned number.
        if (digits.empty() || errno != 0 || *end != '\0' || number > 0xFFFFFFFFull || digits[0] == '-')
            return Record(kInvalidData);
        read.type = kTypeDword;
        PutNumber(read.bytes, number, 4);
    } else if (StartsWith(*stored, kBytesPrefix)) {
        auto bytes = FromHex(std::string_view(*stored).substr(std::char_traits<char>::length(kBytesPrefix)));
        if (!bytes) return Record(kInvalidData);
        read.type = kTypeBinary;
        read.bytes = std::move(*bytes);
    } else {
        // 3 is the length of "sz:"; change both together.
        const std::string text = StartsWith(*stored, kTextPrefix) ? stored->substr(3) : *stored;
        read.type = kTypeString;
        read.bytes.assign(text.begin(), text.end());
    }
    // A text is counted with its terminating zero.
    const std::size_t size = read.bytes.size() + (read.type == kTypeString ? 1 : 0);
    // Type and needed size are recorded with the failure, so the caller can learn how much room to
    // allow. "abc" counts as 4 and fails with a limit of 3.
    if (size > limit) return Record(kMoreData, read.type, size);
    value = std::move(read);
    return Record(kSuccess, value.type, size);
}

// The reverse of ReadValue. A number must come as four bytes in PutNumber's order; any type other
// than number or binary is stored as text.
bool CRegistryEx::WriteValue(const std::string& name, int type, const std::vector<std::uint8_t>& bytes) {
    if (!m_open || !m_root.store) return Record(kInvalidHandle);
    std::string stored;
    if (type == kTypeDword) {
        Reader reader(bytes);
        std::uint64_t number = 0;
        reader.Number(number, 4);
        stored = kNumberPrefix + std::to_string(number);
    } else if (type == kTypeBinary) {
        stored = kBytesPrefix + Hex(bytes);
    } else {
        stored = kTextPrefix + std::string(bytes.begin(), bytes.end());
    }
    const std::size_t size = bytes.size() + (type == kTypeString ? 1 : 0);
    return Record(m_root.store->write(m_key, name, stored) ? kSuccess : kAccessDenied, type, size);
}

bool CRegistryEx::WriteDword(const std::string& name, std::uint32_t value) {
    std::vector<std::uint8_t> bytes;
    // 300 becomes 2C 01 00 00 here and "dword:300" in the store.
    PutNumber(bytes, value, 4);
    return WriteValue(name, kTypeDword, bytes);
}

// Returns this write's own code and puts the previous last result back, so the write leaves no
// trace in the error state.
long CRegistryEx::WriteDwordCode(const std::string& name, std::uint32_t value) {
    const long error = m_lastError;
    const int type = m_lastType;
    const std::size_t size = m_lastSize;
    WriteDword(name, value);
    const long result = m_lastError;
    Record(error, type, size);
    return result;
}

bool CRegistryEx::WriteString(const std::string& name, const std::string& text) {
    // The text ends at its first zero, as the stored form does.
    const std::string stored = text.substr(0, text.find('\0'));
    return WriteValue(name, kTypeString, std::vector<std::uint8_t>(stored.begin(), stored.end()));
}

bool CRegistryEx::WriteBinary(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return WriteValue(name, kTypeBinary, bytes);
}

// Unlike WriteBinary, the count goes in front: the single byte 7 is stored as "hex:010007". Read
// it back with ReadObject or ReadByteArray; ReadBinary would hand out the count bytes too.
bool CRegistryEx::WriteObject(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return WriteValue(name, kTypeBinary, NumbersForm(bytes));
}
bool CRegistryEx::WriteObject(const std::string& name, const std::vector<std::uint16_t>& words) {
    return WriteValue(name, kTypeBinary, NumbersForm(words));
}
bool CRegistryEx::WriteObject(const std::string& name, const std::vector<std::uint32_t>& dwords) {
    return WriteValue(name, kTypeBinary, NumbersForm(dwords));
}
bool CRegistryEx::WriteObject(const std::string& name, const std::vector<std::string>& texts) {
    std::vector<std::uint8_t> bytes;
    PutCount(bytes, texts.size());
    for (const std::string& text : texts) {
        // Every text carries its own length and no terminator, so it may contain zeros. "ab" and
        // an empty text give 02 00 02 00 61 62 00 00.
        PutCount(bytes, text.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return WriteValue(name, kTypeBinary, bytes);
}

bool CRegistryEx::WriteRect(const std::string& name, const RegistryRect& rect) {
    // The order top, bottom, left, right must match ReadRect. With the count and the fifth number
    // the stored form takes 2 + 5 * 4 = 22 bytes.
    const std::vector<std::uint32_t> numbers = {
        static_cast<std::uint32_t>(rect.top), static_cast<std::uint32_t>(rect.bottom),
        static_cast<std::uint32_t>(rect.left), static_cast<std::uint32_t>(rect.right), 0};
    const bool written = WriteValue(name, kTypeBinary, NumbersForm(numbers));
    // Must follow WriteValue, which recorded the binary type. It is set after a failed write as
    // well.
    m_lastType = kShapeRect;
    return written;
}

bool CRegistryEx::WritePoint(const std::string& name, const RegistryPoint& point) {
    // Padded to five numbers, the same layout as a rectangle.
    const std::vector<std::uint32_t> numbers = {static_cast<std::uint32_t>(point.x),
                                                static_cast<std::uint32_t>(point.y), 0, 0, 0};
    const bool written = WriteValue(name, kTypeBinary, NumbersForm(numbers));
    m_lastType = kShapePoint;
    return written;
}

bool CRegistryEx::ReadDword(const std::string& name, std::uint32_t& value) {
    Value read;
    if (!ReadValue(name, 4, read)) return false;
    // A text of up to three characters passes the limit of 4, so the type has to be tested too.
    // The size test is why the result of Number below can be ignored.
    if (read.type != kTypeDword || read.bytes.size() != 4) return Record(kInvalidData, read.type, read.bytes.size());
    Reader reader(read.bytes);
    std::uint64_t number = 0;
    reader.Number(number, 4);
    value = static_cast<std::uint32_t>(number);
    return true;
}

// Takes any stored type and ends at the first zero: the number 65 has the bytes 41 00 00 00 and
// reads as "A".
bool CRegistryEx::ReadString(const std::string& name, std::string& text) {
    Value read;
    if (!ReadValue(name, kLongestString, read)) return false;
    const std::string stored(read.bytes.begin(), read.bytes.end());
    text = stored.substr(0, stored.find('\0'));
    return true;
}

// size is an upper limit, not an amount: buffer takes the length of the stored value, and a longer
// value fails instead of being cut.
bool CRegistryEx::ReadBinary(const std::string& name, std::vector<std::uint8_t>& buffer, std::size_t size) {
    Value read;
    if (!ReadValue(name, std::min(size, kLongestBinary), read)) return false;
    buffer = std::move(read.bytes);
    return true;
}

// The common first step of the collection reads; numbers and texts are refused here, before their
// bytes could be taken for a count.
bool CRegistryEx::ReadCollection(const std::string& name, std::vector<std::uint8_t>& bytes) {
    Value read;
    if (!ReadValue(name, kLongestObject, read)) return false;
    if (read.type != kTypeBinary) return Record(kInvalidData, read.type, read.bytes.size());
    bytes = std::move(read.bytes);
    return true;
}

bool CRegistryEx::ReadObject(const std::string& name, std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> stored;
    if (!ReadCollection(name, stored)) return false;
    // Record returns false for an error code, so the right side both notes the failure and
    // supplies the result. The vector takes the stored length, whatever size it had before.
    return LoadNumbers(stored, bytes) || Record(kInvalidData, kTypeBinary, stored.size());
}

// Unlike ReadObject, it keeps the caller's size, as LoadSized does for all four array reads.
bool CRegistryEx::ReadByteArray(const std::string& name, std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> stored;
    if (!ReadCollection(name, stored)) return false;
    return LoadSized(stored, bytes, LoadNumbers<std::uint8_t>) || Record(kInvalidData, kTypeBinary, stored.size());
}

bool CRegistryEx::ReadWordArray(const std::string& name, std::vector<std::uint16_t>& words) {
    std::vector<std::uint8_t> stored;
    if (!ReadCollection(name, stored)) return false;
    return LoadSized(stored, words, LoadNumbers<std::uint16_t>) || Record(kInvalidData, kTypeBinary, stored.size());
}

bool CRegistryEx::ReadDwordArray(const std::string& name, std::vector<std::uint32_t>& dwords) {
    std::vector<std::uint8_t> stored;
    if (!ReadCollection(name, stored)) return false;
    return LoadSized(stored, dwords, LoadNumbers<std::uint32_t>) || Record(kInvalidData, kTypeBinary, stored.size());
}

bool CRegistryEx::ReadStringArray(const std::string& name, std::vector<std::string>& texts) {
    std::vector<std::uint8_t> stored;
    if (!ReadCollection(name, stored)) return false;
    return LoadSized(stored, texts, LoadTexts) || Record(kInvalidData, kTypeBinary, stored.size());
}

bool CRegistryEx::ReadRect(const std::string& name, RegistryRect& rect) {
    // Five elements to match WriteRect. LoadSized keeps that size, so the indexes below exist even
    // if fewer numbers are stored; missing ones read as 0.
    std::vector<std::uint32_t> numbers(5);
    if (!ReadDwordArray(name, numbers)) return false;
    rect.top = static_cast<std::int32_t>(numbers[0]);
    rect.bottom = static_cast<std::int32_t>(numbers[1]);
    rect.left = static_cast<std::int32_t>(numbers[2]);
    rect.right = static_cast<std::int32_t>(numbers[3]);
    // Reports the shape's own four numbers, 4 * 4 bytes, in place of the 22 stored ones that
    // ReadValue recorded.
    return Record(kSuccess, kShapeRect, 16);
}

bool CRegistryEx::ReadPoint(const std::string& name, RegistryPoint& point) {
    std::vector<std::uint32_t> numbers(5);
    if (!ReadDwordArray(name, numbers)) return false;
    point.x = static_cast<std::int32_t>(numbers[0]);
    point.y = static_cast<std::int32_t>(numbers[1]);
    return Record(kSuccess, kShapePoint, 8);
}

// Lists the subkeys or the value names of a key below the open one. names is cleared only once the
// key is found, so earlier failures leave it as it was.
bool CRegistryEx::Enum(const std::string& sub_key, bool keys, std::vector<std::string>& names) {
    if (!m_open || !m_root.store) return Record(kInvalidHandle);
    const std::string key = Below(sub_key);
    if (!KeyExists(m_root, key)) return Record(kNotFound);
    const std::vector<std::string> found = keys ? m_root.store->subsections(key) : m_root.store->entries(key);
    names.clear();
    for (const std::string& name : found) {
        // One name that is too long ends the whole listing with a message; names then holds the
        // ones before it. The last argument of ShowError is a fixed number shown to the user.
        if (name.size() > kLongestKeyName) {
            ShowError(kMoreData, keys ? "RegEnumKeyEx" : "RegEnumValue", "RegistryEx", keys ? 1025 : 1100);
            return Record(kMoreData);
        }
        names.push_back(name);
    }
    return Record(kSuccess);
}

bool CRegistryEx::EnumSubKeys(const std::string& sub_key, std::vector<std::string>& names) {
    return Enum(sub_key, true, names);
}

bool CRegistryEx::EnumValues(const std::string& sub_key, std::vector<std::string>& names) {
    return Enum(sub_key, false, names);
}

// Searches depth first, each key before its subkeys, and returns the path of the first match or an
// empty text. Values are looked up from m_root but subkeys from the open key, so this object must
// have the root itself open for both to mean the same path.
std::string CRegistryEx::FindKeyByValue(const std::string& path, const std::string& value_name,
                                        const std::string& wanted) {
    std::string value;
    {
        // A second object opens the key, so this one's open key does not move during the search.
        // If the key or value is missing, value stays empty and is compared as such.
        CRegistryEx key(m_root);
        if (key.Open(m_root, path)) key.ReadString(value_name, value);
    }
    if (platform::asciiUpper(value) == platform::asciiUpper(wanted)) return path;
    std::vector<std::string> names;
    if (!EnumSubKeys(path, names)) return {};
    for (const std::string& name : names) {
        // Without the test a first-level path would begin with a backslash, and that path is what
        // the caller gets back.
        const std::string child = path.empty() ? name : path + "\\" + name;
        std::vector<std::string> below;
        if (!EnumSubKeys(child, below)) continue;
        if (std::string found = FindKeyByValue(child, value_name, wanted); !found.empty()) return found;
    }
    return {};
}

std::string CRegistryEx::ErrorText(long code) {
    switch (code) {
    case kSuccess: return "The operation completed successfully.";
    case kNotFound: return "The system cannot find the file specified.";
    case kAccessDenied: return "Access is denied.";
    case kInvalidHandle: return "The handle is invalid.";
    case kInvalidData: return "The data is invalid.";
    case kMoreData: return "More data is available.";
    default: return platform::format("Error %ld.", code);
    }
}

void CRegistryEx::ShowError(long code, const std::string& function, const std::string& file, unsigned line) {
    AppContext* context = AppContext::currentOrNull();
    // Without an application context there is no presenter, so the message is dropped; the caller
    // still records its error code.
    if (!context) return;
    platform::MessageRequest request;
    request.caption = ErrorText(code);
    request.text =
        platform::format("%lu %s\n%s %u", static_cast<unsigned long>(code), function.c_str(), file.c_str(), line);
    // Keeps at most 256 bytes of the message.
    request.text = request.text.substr(0, 256);
    request.style = platform::mb::Ok | platform::mb::IconInformation;
    context->presenter().showMessage(request);
}
