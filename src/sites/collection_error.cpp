/*
 * Builds the message texts that the two lookup errors hand to their base.
 */
#include "sites/collection_error.h"

CItemNotFoundError::CItemNotFoundError(std::string_view name)
    : CCollectionError("Item '" + std::string(name) + "' not found") {}

CEmptyNameError::CEmptyNameError() : CCollectionError("Item requested by empty name") {}
