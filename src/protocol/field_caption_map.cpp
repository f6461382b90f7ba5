/*
 * Builds the captions once, on first use, and answers each later lookup from that same table.
 */
#include "protocol/field_caption_map.h"

#include "protocol/protocol2.h"

const std::map<int, std::string>& fieldCaptionMap() {
    static const std::map<int, std::string> kCaptions = [] {
        std::map<int, std::string> captions = {{4, "Channel.Lst.Msg"}, {7, "Mode"}, {46, "Last Rep."}};
        // The others are the layer's short names of their codes.
        for (int code :
             {25, 17, 18, 19, 20, 21, 22, 24, 11, 13, 12, 14, 9, 8, 30, 36, 10, 58, 27, 28, 47, 48, 49, 50, 51, 52})
            captions.emplace(code, CProtocol2::GetStatusFieldName(code));
        return captions;
    }();
    return kCaptions;
}

std::string FieldCaption(int data_code) {
    const auto& captions = fieldCaptionMap();
    auto it = captions.find(data_code);
    // Code 15, for one, has no entry here: it gives an empty string, not the layer's "None_found".
    return it == captions.end() ? std::string() : it->second;
}
