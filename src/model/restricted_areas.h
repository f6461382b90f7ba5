#pragma once
// Ranges of panel memory a model forbids writing [start, end), or allows
// only while the panel is not armed (flag not 0). Transfers and cell edits
// ask the document's set before touching an address.

#include <cstdint>
#include <vector>

class ByteReader;
class ByteWriter;

class CRestrictedArea {
public:
    CRestrictedArea() = default;
    CRestrictedArea(std::uint32_t start, std::uint32_t end, std::uint32_t flag)
        : m_start(start), m_end(end), m_flag(flag) {}

    std::uint32_t GetStart() const { return m_start; }
    std::uint32_t GetEnd() const { return m_end; }
    std::uint32_t GetFlag() const { return m_flag; }
    bool Contains(std::uint32_t address) const { return m_start <= address && address < m_end; }
    // end - 1 < other's start, computed unsigned: an area ending at 0 never
    // lies before another.
    bool LiesBefore(const CRestrictedArea& other) const { return m_end - 1u < other.m_start; }

    void Write(ByteWriter& out) const;
    void Read(ByteReader& in);

private:
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    std::uint32_t m_flag = 0;
};

class CRestrictedAreasInterface {
public:
    virtual ~CRestrictedAreasInterface() = default;
    virtual void Clear() = 0;
    virtual void Add(std::uint32_t start, std::uint32_t end, std::uint32_t flag) = 0;
    virtual void Write(ByteWriter& out) const = 0;
    // Replaces the set by the stored form; areas keep the stored order.
    virtual bool Read(ByteReader& in) = 0;
    virtual int Count() const = 0;
    // Whether every address of start..end (inclusive) is free.
    virtual bool IsRangeFree(std::uint32_t start, std::uint32_t end) const = 0;
    // Whether the address is free; with adjust, a caller walking upwards is
    // moved to the last address of the area that holds it.
    virtual bool IsAddressFree(std::uint32_t& address, bool adjust) const = 0;
    virtual const CRestrictedArea* Get(int index) const = 0;
    virtual void InsertSorted(const CRestrictedArea& area) = 0;
};

// Holds the areas; answers every address free.
class CRestrictedAreasBase : public CRestrictedAreasInterface {
public:
    // More areas than any model needs mean a damaged file; the lookups scan them all.
    static constexpr std::uint32_t kMaxAreas = 4096;

    void Clear() override { m_areas.clear(); }
    void Add(std::uint32_t start, std::uint32_t end, std::uint32_t flag) override;
    void Write(ByteWriter& out) const override;
    bool Read(ByteReader& in) override;
    int Count() const override { return static_cast<int>(m_areas.size()); }
    bool IsRangeFree(std::uint32_t, std::uint32_t) const override { return true; }
    bool IsAddressFree(std::uint32_t&, bool) const override { return true; }
    const CRestrictedArea* Get(int index) const override;
    void InsertSorted(const CRestrictedArea& area) override;
    // The largest end of all areas (0 when none).
    std::uint32_t GetHighestEnd() const;

protected:
    std::vector<CRestrictedArea> m_areas;
};

// The document's set: the restricting rules.
class CRestrictedAreas : public CRestrictedAreasBase {
public:
    bool IsRangeFree(std::uint32_t start, std::uint32_t end) const override;
    bool IsAddressFree(std::uint32_t& address, bool adjust) const override;
};
