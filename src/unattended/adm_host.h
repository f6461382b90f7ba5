#pragma once
// What the automatic download engine asks of the program around it: the
// open site document, value conversion by field kind, the wall clock and
// this instance's tag. AdmHostOverService is the program's.

#include <cstdint>
#include <string>

class CTarvDoc;
class CTarvModel;
class CTblHeading;

class AdmHost {
public:
    virtual ~AdmHost() = default;
    // The open site document; null when there is none.
    virtual CTarvDoc* Document() = 0;
    // The stored form of a value for a field type and kind; empty when it
    // is not one.
    virtual std::string ConvertFieldValue(const std::string& value, int field_type, std::uint32_t field_kind,
                                          int digit_count) const = 0;
    // The same by a column's field kind (its own digit count).
    virtual std::string ConvertColumnValue(const std::string& value, const CTblHeading& column,
                                           const CTarvModel* model) const = 0;
    // Local time of day in minutes on the program's wall clock.
    virtual int MinuteOfDay() const = 0;
    // "%s(%d)": computer name and instance number.
    virtual std::string InstanceTag() const = 0;
    // A site opened by the engine goes on the recently-used list.
    virtual void AddRecentFile(const std::string& /*path*/) {}
};
