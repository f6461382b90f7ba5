/*
 * Reads a table or column record field by field from the ByteReader, in file order, so each read
 * starts where the previous one ended. Nothing in a record names its fields: a changed order or a
 * wrong version would misread the rest and leave the reader misplaced for the next record.
 */
#include "model/tdf_records.h"

#include "model/byte_stream.h"
#include "platform/codepage.h"

std::string ReadTdfText(ByteReader& in, int code_page) { return platform::decodeCodePage(in.ReadText32(), code_page); }

void ReadTdfTableRecord(ByteReader& in, std::int32_t version, int code_page, TdfTableRecord& record) {
    record.name = ReadTdfText(in, code_page);
    record.flags = in.ReadU32();
    record.word2 = in.ReadU32();
    record.columnCount = in.ReadU32();
    record.rowCount = in.ReadU32();
    record.id = in.ReadU32();
    record.kind = in.ReadU32();
    record.nameTextId = in.ReadU32();
    // Below version 6 nothing is read here and the record keeps the display words it came with.
    if (TdfVersion::HasDisplayWords(version)) {
        record.displayWords[0] = in.ReadU32();
        record.displayWords[1] = in.ReadU32();
    }
}

void ReadTdfColumnRecord(ByteReader& in, std::int32_t version, int code_page, TdfColumnRecord& record) {
    record.name = ReadTdfText(in, code_page);
    record.valueType = in.ReadI32();
    record.kindFlags = in.ReadU32();
    record.subKind = in.ReadI32();
    record.options = ReadTdfText(in, code_page);
    record.address = in.ReadU32();
    record.bitWidth = in.ReadU32();
    // The bit offset and the row step take one byte each, unlike the four-byte numbers around
    // them.
    record.bitOffset = in.ReadU8();
    record.rowStep = in.ReadU8();
    record.nameTextId = in.ReadU32();
    record.optionTextIds = ReadTdfText(in, code_page);
    if (TdfVersion::HasItemNumber(version)) record.itemNumber = in.ReadDouble();
}
