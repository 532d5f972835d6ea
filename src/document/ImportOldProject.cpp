/*
 * Moves the parts of a parsed older project into a fresh `Model` that the caller owns. Unreadable
 * bytes end in null before a model is made.
 */
#include "ImportOldProject.h"

#include "Model.h"
#include "OldProjectImport.h"

namespace wux {

std::unique_ptr<Model> importOldProject(const QByteArray& data)
{
    std::optional<OldProject> project = readOldProject(data);
    if (!project)
        return nullptr;
    auto model = std::make_unique<Model>();
    // Each part is handed over by move, so `project` must not be read afterwards.
    model->setPhone(std::move(project->phone));
    model->setSms(std::move(project->sms));
    model->setCoordinates(std::move(project->coordinates));
    model->setWeb(std::move(project->web));
    model->setContact(std::move(project->contact));
    model->setCalendarEvent(std::move(project->calendarEvent));
    model->setWifi(std::move(project->wifi));
    model->setPlain(std::move(project->plain));
    model->setCustomization(std::move(project->customization));
    return model;
}

} // namespace wux
