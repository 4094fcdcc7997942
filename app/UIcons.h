// Icons of the main program: the program icon (drawn, so the program folder needs no picture for
// it) and command icons from the desktop's icon theme with the style's own icons as fallback.
#pragma once

#include <QIcon>
#include <QStyle>

namespace qv {

QIcon ProgramIcon();
QIcon CommandIcon(const char *themeName, QStyle::StandardPixmap fallback = QStyle::SP_CustomBase);

} // namespace qv
