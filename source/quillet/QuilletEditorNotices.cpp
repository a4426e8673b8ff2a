// The Quillet view's events and notices: the processor's events, the update check of the
// main menu and the dialogs it shows, through the views' shared UpdateCheckNotices.
#include "quillet/QuilletEditor.h"

#include "foundation/EventMessage.h"

void QuilletEditor::handleAsyncEvent (const juce::Message& message)
{
    auto* event = dynamic_cast<const EventMessage*> (&message);

    if (event == nullptr)
        return;

    switch (event->type)
    {
        case EventMessage::cabinetLibraryRead:
            if (mUpdateNotices.isLibraryRead())
            {
                mUpdateNotices.libraryRead();
                repaint();
            }
            break;

        case EventMessage::filterRunFinished:
            filterFinished (0);
            filterFinished (1);
            break;

        case EventMessage::connectivityAnswered: mUpdateNotices.connectionChecked (event->value); break;

        case EventMessage::currentCabinetChanged:
            for (int s = 0; s < 2; ++s)
            {
                refreshCabinetState (s);
                followCabinetBox (s);
            }
            break;

        case EventMessage::updateFinished: mUpdateNotices.updateCheckFinished(); break;

        default:
            break;
    }
}
