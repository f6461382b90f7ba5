#pragma once
// The network's logo, drawn rather than shipped as a picture file.

#include <QPixmap>

namespace QorvTurnpike {

QPixmap NexoraLogo(int size_px);

}  // namespace QorvTurnpike
