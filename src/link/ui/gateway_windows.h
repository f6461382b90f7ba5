#pragma once
// The gateway link's windows in the program: the connection status window
// over the link's controller, and the login control's two forms.

#include <memory>

class GatewayLink;
class QWidget;
class CGatewayConnectionStatusView;
class Texts;

// Keep the returned view as long as the link lives.
std::unique_ptr<CGatewayConnectionStatusView> InstallGatewayWindows(GatewayLink& link, const Texts& texts,
                                                                    QWidget* parent);
