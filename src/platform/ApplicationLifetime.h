#pragma once

class QObject;

namespace wux {

// Deletes a process-wide object when the application object starts to go, newest first, while
// windows can still be deleted (once the widget machinery is torn down, deleting a window crashes).
// An object deleted earlier is skipped.
void deleteWithApplication(QObject* object);

} // namespace wux
