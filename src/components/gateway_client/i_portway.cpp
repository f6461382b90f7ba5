/*
 * Supplies empty bodies for the client's events, so a client overrides just the ones it needs and
 * the rest are accepted without effect.
 */
#include "components/gateway_client/i_portway.h"

namespace Portway {

// Defined here and not in the header, which on common ABIs gives the class's virtual table a
// single home in this file. Being virtual, it lets a client object be deleted through an IPortway
// pointer.
IPortway::~IPortway() = default;
// Parameters stay unnamed because nothing reads them. Their types must match the header exactly,
// and a changed signature also has to be carried into the clients' overrides, or those no longer
// override the event.
void IPortway::EPConnectionStatus(std::int32_t, const std::string&, std::int16_t, std::int32_t) {}
void IPortway::EPConnectionTerminated(std::int16_t, std::int32_t) {}
void IPortway::DBConnectionStatus(std::int32_t, const std::string&, std::int16_t, std::int32_t) {}
void IPortway::DBDataReceived(std::int32_t, const std::string&, const Variant&, std::int16_t, std::int32_t) {}
void IPortway::DBConnectionTerminated(std::int16_t, std::int32_t) {}
void IPortway::GWConnectionStatus(std::int32_t, const std::string&, std::int16_t, std::int32_t) {}
void IPortway::GatewayISPParameters(std::int32_t, const std::string&, std::int16_t, std::int32_t, const std::string&,
                                    const std::string&, const std::string&) {}
void IPortway::SendComplete(std::int32_t, const std::string&, std::int16_t, std::int32_t) {}
void IPortway::ReceiveProgress(std::int32_t, const std::string&, std::int16_t, std::int32_t) {}
void IPortway::GWDataReceived(std::int32_t, const std::string&, const ByteArray&, std::int16_t, std::uint8_t,
                              std::int32_t) {}
void IPortway::GWConnectionTerminated(std::int16_t, std::int32_t) {}
void IPortway::InitDownloadDone(std::int32_t, const std::string&, std::int16_t, std::int32_t, std::int32_t,
                                std::int16_t) {}
void IPortway::DownloadProgress(std::int32_t, const std::string&, std::int16_t, std::int32_t, std::int32_t,
                                std::int16_t, std::int32_t, std::int16_t) {}
void IPortway::DownloadAdvance(std::int32_t, const std::string&, std::int16_t, std::int32_t, std::int32_t, std::int16_t,
                               std::int32_t, std::int32_t) {}
void IPortway::DownloadComplete(std::int32_t, const std::string&, std::int16_t, std::int32_t, std::int32_t,
                                std::int32_t) {}
void IPortway::QueryDownloadStatus(std::int32_t, const std::string&, std::int16_t, std::int32_t, std::int32_t) {}

}  // namespace Portway
