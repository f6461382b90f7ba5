#pragma once
// One open key of our key store, with typed reads and writes of its values,
// listings of its sub-keys and values, and a depth-first search for the key
// whose text value equals a given one. It remembers the result of its last
// call (error, value type, size).
//
// The key store stands where the machine's registry stood: a file of our
// own in the profile folder ("registry.ini", beside the profile), each key a
// section whose path is the key path under its root key
// ("HKEY_LOCAL_MACHINE\SYSTEM\..."), each value an entry with its type:
// "sz:" text, "dword:" a 32-bit number in decimal, "hex:" bytes in
// hexadecimal (an entry without a type reads as text). Writes are atomic
// and locked as the profile's are (platform::SettingsStore). The profile
// itself never goes through this class.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class SettingsStore;
}

// A root key of a key store ("HKEY_LOCAL_MACHINE").
struct RegistryRoot {
    platform::SettingsStore* store = nullptr;
    std::string name;

    static RegistryRoot LocalMachine(platform::SettingsStore& store) { return {&store, "HKEY_LOCAL_MACHINE"}; }
};

// The key store file of a profile folder.
std::filesystem::path KeyStorePath(const std::filesystem::path& profile_folder);

struct RegistryRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const RegistryRect&) const = default;
};

struct RegistryPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const RegistryPoint&) const = default;
};

class CRegistryEx {
public:
    // Value types and the shape markers of the last type.
    static constexpr int kTypeString = 1;
    static constexpr int kTypeBinary = 3;
    static constexpr int kTypeDword = 4;
    static constexpr int kShapeRect = 1;
    static constexpr int kShapePoint = 2;
    // Error codes of the last call (the system's numbers for them).
    static constexpr long kSuccess = 0;
    static constexpr long kNotFound = 2;
    static constexpr long kAccessDenied = 5;
    static constexpr long kInvalidHandle = 6;
    static constexpr long kInvalidData = 13;
    static constexpr long kMoreData = 234;
    // Limits of the reads and of a listed name.
    static constexpr std::size_t kLongestBinary = 256;
    static constexpr std::size_t kLongestString = 200;
    static constexpr std::size_t kLongestObject = 4096;
    static constexpr std::size_t kLongestKeyName = 199;

    // The open key starts as the root itself; no path.
    explicit CRegistryEx(RegistryRoot root);
    virtual ~CRegistryEx();
    CRegistryEx(const CRegistryEx&) = delete;
    CRegistryEx& operator=(const CRegistryEx&) = delete;

    // Opens root\path (an empty path: the root) and remembers the path.
    bool Open(RegistryRoot root, const std::string& path);
    void Close();
    // Opens root\sub_key without remembering a path; on success the last
    // result stays as it was.
    bool OpenKey(RegistryRoot root, const std::string& sub_key);
    // Opens sub_key below the open key; it becomes the open key.
    bool OpenSubKey(const std::string& sub_key);
    // Creates (or opens) root\sub_key as the open key.
    bool CreateKey(RegistryRoot root, const std::string& sub_key);
    bool ValueExists(const std::string& name);
    bool DeleteValue(const std::string& name);
    bool DeleteKey(RegistryRoot root, const std::string& sub_key);

    bool WriteDword(const std::string& name, std::uint32_t value);
    // The second form: the error code, nothing recorded.
    long WriteDwordCode(const std::string& name, std::uint32_t value);
    bool WriteString(const std::string& name, const std::string& text);
    // Bytes as they stand (the counterpart of ReadBinary).
    bool WriteBinary(const std::string& name, const std::vector<std::uint8_t>& bytes);
    // Collections, stored as bytes: a 32-bit count, then the elements (low
    // byte first; a text as its 32-bit length and its bytes).
    bool WriteObject(const std::string& name, const std::vector<std::uint8_t>& bytes);
    bool WriteObject(const std::string& name, const std::vector<std::uint16_t>& words);
    bool WriteObject(const std::string& name, const std::vector<std::uint32_t>& dwords);
    bool WriteObject(const std::string& name, const std::vector<std::string>& texts);
    // Five 32-bit numbers: top, bottom, left, right, 0; and x, y, 0, 0, 0.
    bool WriteRect(const std::string& name, const RegistryRect& rect);
    bool WritePoint(const std::string& name, const RegistryPoint& point);

    // Each output is set only on success.
    bool ReadDword(const std::string& name, std::uint32_t& value);
    // Up to 200 bytes; the text up to its first zero.
    bool ReadString(const std::string& name, std::string& text);
    // The value's bytes, at most `size` and at most 256.
    bool ReadBinary(const std::string& name, std::vector<std::uint8_t>& buffer, std::size_t size);
    // A stored collection, whole (at most 4096 bytes).
    bool ReadObject(const std::string& name, std::vector<std::uint8_t>& bytes);
    // Into an array the caller sized: loaded, then set back to that size
    // (cut, or filled with zeros).
    bool ReadByteArray(const std::string& name, std::vector<std::uint8_t>& bytes);
    bool ReadWordArray(const std::string& name, std::vector<std::uint16_t>& words);
    bool ReadDwordArray(const std::string& name, std::vector<std::uint32_t>& dwords);
    bool ReadStringArray(const std::string& name, std::vector<std::string>& texts);
    bool ReadRect(const std::string& name, RegistryRect& rect);
    bool ReadPoint(const std::string& name, RegistryPoint& point);

    // The names of the sub-keys (or values) of sub_key below the open key
    // (empty: the open key itself). A name longer than 199 characters shows
    // the error box and ends the listing: false, the names before it kept.
    bool EnumSubKeys(const std::string& sub_key, std::vector<std::string>& names);
    bool EnumValues(const std::string& sub_key, std::vector<std::string>& names);
    // The first key, depth first from path itself (below the root this
    // wrapper was made with), whose text value `value_name` equals `wanted`
    // ignoring letter case; empty when none.
    std::string FindKeyByValue(const std::string& path, const std::string& value_name, const std::string& wanted);

    // An information box: the error's text as caption, "%u %s\n%s %u".
    static void ShowError(long code, const std::string& function, const std::string& file, unsigned line);
    static std::string ErrorText(long code);

    long GetLastError() const { return m_lastError; }
    int GetLastType() const { return m_lastType; }
    std::size_t GetLastSize() const { return m_lastSize; }
    const std::string& GetPath() const { return m_path; }
    bool IsOpen() const { return m_open; }

private:
    struct Value {
        int type = 0;
        std::vector<std::uint8_t> bytes;  // text without its zero, number as 4 bytes
    };
    std::string KeyPath(const RegistryRoot& root, const std::string& sub_key) const;
    std::string Below(const std::string& sub_key) const;
    bool Record(long error, int type = 0, std::size_t size = 0);
    bool ReadValue(const std::string& name, std::size_t limit, Value& value);
    bool WriteValue(const std::string& name, int type, const std::vector<std::uint8_t>& bytes);
    bool ReadCollection(const std::string& name, std::vector<std::uint8_t>& bytes);
    bool Enum(const std::string& sub_key, bool keys, std::vector<std::string>& names);

    RegistryRoot m_root;
    std::string m_key;  // the open key's full path in the store
    bool m_open = true;
    std::string m_path;
    long m_lastError = 0;
    int m_lastType = 0;
    std::size_t m_lastSize = 0;
};
