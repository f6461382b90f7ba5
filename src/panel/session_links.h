#pragma once
// The session's neighbours in the running application context, each null
// when it does not exist (or, for the windows, has no window yet).

#include <cstddef>
#include <cstdint>
#include <string>

class PanelMessageLayer;
class SessionLink;
class SiteViews;
class TransferProgress;

namespace session_links {

// The communications window, when it exists.
SessionLink* ComDlg();
// The same, only when it has its window (its session timer runs).
SessionLink* LiveComDlg();
TransferProgress* Progress();  // with a window
PanelMessageLayer* MessageLayer();
SiteViews* Views();
int ProtocolVersion();
// Panel protocol generation 3 and above: the enrollment library's panels.
bool NewerProtocol();
std::uint32_t& BusyMask();
// A line of the session's own in the messages list (nothing without the
// communications window).
void LogLine(const std::string& text);
// Says in the messages list that bytes from that address on were left out
// of a write because the panel cannot address them.
void LogUnwritable(std::uint32_t first_address, std::size_t count);

}  // namespace session_links
