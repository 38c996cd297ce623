/*
 * Shows the options of the selected letters as check boxes and carries the user's choice back into
 * them. The constructor builds the boxes, Refresh sets them from the messenger's selection, a
 * click calls NotifyMM, and Restore writes the boxes to the letters. fOptionen and fBoxen run in
 * parallel and are joined by index, so both must keep the same order and length.
 */
#include "app/payments/forms/ZVBriefeRahmen.h"

#include "app/messenger/MassMessenger.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QVBoxLayout>

TfrmZVBriefOptionen::TfrmZVBriefOptionen(QWidget* parent, std::vector<Option> optionen)
    : TfrmMassMessengerCustomOptionsFrame(parent), fOptionen(std::move(optionen))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Runs over the member, as the parameter has been moved from. The boxes belong to this widget
    // as their parent; fBoxen only points to them.
    for (const Option& o : fOptionen) {
        auto* box = new QCheckBox(o.caption, this);
        box->setObjectName(o.name);
        layout->addWidget(box);
        fBoxen.push_back(box);
        if (o.schreiben)
            connect(box, &QCheckBox::clicked, this, [this, box] {
                // A click decides for every selected letter.
                box->setTristate(false);
                NotifyMM();
            });
    }
    layout->addStretch(1);
}

QCheckBox* TfrmZVBriefOptionen::Box(const QString& name) const
{
    for (QCheckBox* b : fBoxen)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

void TfrmZVBriefOptionen::Refresh(TMassMessenger* mm)
{
    const auto& auswahl = mm->Messages().SelectedItems();
    for (size_t i = 0; i < fOptionen.size(); ++i) {
        QCheckBox* box = fBoxen[i];
        const Option& o = fOptionen[i];
        box->setEnabled(!auswahl.empty() && bool(o.schreiben));
        if (auswahl.empty()) {
            box->setTristate(false);
            box->setChecked(false);
            continue;
        }
        // The first letter is the yardstick: for yes, yes, no the third differs and the box turns
        // grey. Setting the state in code emits no clicked signal, so a refresh does not notify.
        const bool erster = o.lesen(auswahl.front());
        bool verschieden = false;
        for (TMassMessage* m : auswahl)
            verschieden = verschieden || o.lesen(m) != erster;
        box->setTristate(verschieden);
        box->setCheckState(verschieden ? Qt::PartiallyChecked : erster ? Qt::Checked : Qt::Unchecked);
        // A box that only shows a state tells nothing for letters that differ: it goes.
        if (!o.schreiben)
            box->setVisible(!verschieden);
    }
}

void TfrmZVBriefOptionen::Restore(TMassMessenger* mm)
{
    for (size_t i = 0; i < fOptionen.size(); ++i) {
        const Option& o = fOptionen[i];
        // Writing a grey box would force one value on letters that differ.
        if (!o.schreiben || fBoxen[i]->checkState() == Qt::PartiallyChecked)
            continue;
        for (TMassMessage* m : mm->Messages().SelectedItems())
            o.schreiben(m, fBoxen[i]->isChecked());
    }
}
