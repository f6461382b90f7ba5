#pragma once
// The session's neighbours in the running application context, each null
// when it does not exist (or, for the windows, has no window yet).

#include <cstdint>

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

}  // namespace session_links
