/*
 * Delivers one message to all open forms in two passes: it first collects the receivers, then
 * sends to each and waits for its answer.
 */
#include "datamodel/forms/FibuMessages.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <vector>

namespace FibuMessages {

qintptr SendMessageToAll(int Msg, qintptr WParam, qintptr LParam)
{
    // Receivers may open or close forms, so the list is fixed beforehand. Guarded pointers turn
    // null when a form is destroyed; a form opened meanwhile is not reached.
    std::vector<QPointer<TFormBase>> forms;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TFormBase*>(w);
        if (!form)
            continue;
        forms.emplace_back(form);
        if (QMdiArea* client = form->MdiClient())
            for (QMdiSubWindow* sub : client->subWindowList(QMdiArea::StackingOrder))
                if (auto* child = qobject_cast<TFormBase*>(sub->widget()))
                    forms.emplace_back(child);
    }
    qintptr result = 0;
    // A form that a receiver closed is skipped.
    for (const QPointer<TFormBase>& form : forms) {
        if (!form)
            continue;
        // Each form gets a fresh message, so it starts with Result 0 and not with its
        // predecessor's answer.
        TFibuMessage msg(Msg, WParam, LParam);
        QCoreApplication::sendEvent(form, &msg);
        result = msg.Result;
    }
    return result;
}

} // namespace FibuMessages
