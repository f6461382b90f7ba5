#pragma once
// The pictures of the sites dialogs, drawn here: the row images of the site
// list (a site's batch status, with a mark for a problem report) and the
// icons of the Sites dialog's buttons.

#include <QIcon>

// Row images 0 to 10 (-1 or another number: none).
QIcon SiteRowIcon(int image);

enum class SitesButtonIcon { Open, New, Copy, Delete, Search };
QIcon SitesButtonIconOf(SitesButtonIcon which);
