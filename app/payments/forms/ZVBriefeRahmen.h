#pragma once
// The own options of payment-run letters in the mass-mailing window: one box per option, showing
// the options of the selected letters (grey where they differ) and writing back what is not grey.

#include "app/messenger/FMassMessengerOptionen.h"
#include "app/messenger/MassMessenger.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

class QCheckBox;
class TMassMessage;

class TfrmZVBriefOptionen : public TfrmMassMessengerCustomOptionsFrame {
public:
    struct Option {
        QString name, caption;
        std::function<bool(TMassMessage*)> lesen;
        // None: the box only shows the option and stays disabled; hidden while the selected
        // letters differ in it.
        std::function<void(TMassMessage*, bool)> schreiben;
    };
    TfrmZVBriefOptionen(QWidget* parent, std::vector<Option> optionen);
    // A box over a flag of the letters' options of class O.
    template <class O>
    static Option Schalter(const char* name, const char* caption, bool O::*feld)
    {
        const auto optionen = [](TMassMessage* m) { return m ? dynamic_cast<O*>(m->CustomOptions()) : nullptr; };
        return {QString::fromLatin1(name), QString::fromUtf8(caption), [=](TMassMessage* m) { return optionen(m) && optionen(m)->*feld; },
                [=](TMassMessage* m, bool wert) {
                    if (O* o = optionen(m))
                        o->*feld = wert;
                }};
    }

    void Refresh(TMassMessenger* mm) override;
    void Restore(TMassMessenger* mm) override;
    QCheckBox* Box(const QString& name) const;

private:
    std::vector<Option> fOptionen;
    std::vector<QCheckBox*> fBoxen;
};
