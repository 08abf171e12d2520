#include "platform/FormSetUp.h"

#include "platform/AutoSize.h"
#include "platform/ClassicFonts.h"
#include "platform/FixedWindow.h"

#include <QIcon>
#include <QWidget>

namespace platform {

void setUpForm(QWidget &window) {
    applyPointSizes(window);
    applyAutoSizes(window);
    // The program's one icon, from resources/resources.qrc.
    window.setWindowIcon(QIcon(QStringLiteral(":/quillory/icon.png")));
    makeFixedWindow(window);
}

} // namespace platform
