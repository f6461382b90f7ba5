#pragma once
// Errors of a failed collection lookup. Lookups that may miss offer a
// non-throwing form (CCollection::Find); these are for callers that rely on
// the item being there.

#include <string>
#include <string_view>

class CCollectionError {
public:
    CCollectionError() = default;
    explicit CCollectionError(std::string message) : m_message(std::move(message)) {}
    virtual ~CCollectionError() = default;
    virtual std::string GetMessage() const { return m_message; }

private:
    std::string m_message;
};

class CItemNotFoundError : public CCollectionError {
public:
    explicit CItemNotFoundError(std::string_view name);
};

class CEmptyNameError : public CCollectionError {
public:
    CEmptyNameError();
};
