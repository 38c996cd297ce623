#pragma once
// Choosing a record for an edit of the evaluations window from its master-data list (F4).

#include "app/accountingreports/AuswertungSeitenAufbau.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/UiServices.h"

#include <QtCore/QRect>
#include <QtWidgets/QLineEdit>

#include <memory>

namespace Auswertung {

// The structure head chosen in the head list of the kind (a TGliederkopfart): its code into the
// edit, as if typed and left.
void GliederungskopfAusListe(QLineEdit* ed, int art);

// The record chosen in the list b opened below `bei`, positioned at the key (none: at its start);
// none when cancelled.
inline std::unique_ptr<TRecord> ausListe(TFormCustomBrowse& b, QWidget* bei, int8_t keyNo, const TKeyBuffer& key)
{
    const QRect unter(bei->mapToGlobal(QPoint(0, bei->height())), bei->size());
    if (keyNo) {
        b.SetKeyNo(keyNo);
        b.SetKeyBuffer(key);
    }
    // Given a key the list opens at it; without, at its start.
    if ((keyNo ? b.ShowModalByKeySelect(unter) : b.ShowModalAndSelect(unter)) != mrOk)
        return nullptr;
    return b.CreateSelectedRec();
}

// The record chosen in a list of class B, positioned as its quick search finds the text.
template <class B>
std::unique_ptr<TRecord> ausListe(QWidget* bei, const QString& text)
{
    std::unique_ptr<B> b(TFormBaseBrowse::CreateAsSelect<B>(nullptr, bsSelect));
    int8_t k = 0;
    TKeyBuffer key {};
    if (!text.isEmpty())
        GetSpeedSelectKey(TFormClass::Of<B>(), text, k, key);
    return ausListe(*b, bei, k, key);
}

// The code of the record of class R chosen in list B is put into the edit as if typed and left,
// so that the edit looks it up as usual.
template <class B, class R>
void codeAusListe(QLineEdit* ed)
{
    const std::unique_ptr<TRecord> rec = ausListe<B>(ed, text(ed));
    if (auto* r = dynamic_cast<R*>(rec.get())) {
        ed->setText(r->LCode().trimmed());
        Q_EMIT ed->editingFinished();
    }
}

} // namespace Auswertung
