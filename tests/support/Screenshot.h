#pragma once

#include <QString>

class QWidget;

namespace velunto::testing {

// The folder for pictures and logs that tests leave behind: $VELUNTO_TEST_ARTIFACTS, else "artifacts" in
// the current folder. Made when missing.
QString artifactsDir();

// Renders `widget` and writes it as "<name>.png" into the artifacts folder; the file's path, or an empty
// text when it could not be written.
QString saveScreenshot(QWidget *widget, const QString &name);

} // namespace velunto::testing
