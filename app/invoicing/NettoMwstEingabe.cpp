#include "app/invoicing/NettoMwstEingabe.h"

#include "datamodel/posting/EARecordExJournal.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtGui/QPalette>

TNettoMwstEingabe::TNettoMwstEingabe(QObject* owner) : QObject(owner) { }

TNettoMwstEingabe::~TNettoMwstEingabe() { UninitEvents(); }

void TNettoMwstEingabe::SetReadOnly(bool value)
{
    if (value != fReadOnly) {
        fReadOnly = value;
        if (fReadOnly)
            UninitEvents();
        else
            InitEvents();
    }
    freigeben();
}

void TNettoMwstEingabe::SetDefaultColor(const QColor& c)
{
    fDefaultColor = c;
    farbenSetzen();
}

void TNettoMwstEingabe::SetDisabledColor(const QColor& c)
{
    fDisabledColor = c;
    farbenSetzen();
}

void TNettoMwstEingabe::farbenSetzen()
{
    // The field shows the colour of its state now and keeps the other one as its alternate,
    // which it swaps in itself whenever it is enabled or disabled.
    for (TMkNumericEdit* e : {fedNetto.data(), fedMwst.data(), fedBrutto.data()}) {
        if (!e)
            continue;
        const QColor jetzt = e->isEnabled() ? fDefaultColor : fDisabledColor;
        const QColor anderer = e->isEnabled() ? fDisabledColor : fDefaultColor;
        if (jetzt.isValid()) {
            QPalette p = e->palette();
            p.setColor(QPalette::Base, jetzt);
            e->setPalette(p);
        }
        if (anderer.isValid())
            e->SetColorEnDis(anderer);
    }
}

void TNettoMwstEingabe::InitEvents()
{
    if (fReadOnly || !fVerbindungen.isEmpty())
        return;
    for (TMkNumericEdit* e : {fedNetto.data(), fedMwst.data(), fedMwstProzent.data(), fedBrutto.data()}) {
        // A field whose form handles its changes itself stays the form's.
        if (!e || e->property("eigeneAenderung").toBool())
            continue;
        fVerbindungen << connect(e, &QLineEdit::textEdited, this, [this, e] { geaendert(e); });
    }
}

void TNettoMwstEingabe::UninitEvents()
{
    for (const auto& c : fVerbindungen)
        disconnect(c);
    fVerbindungen.clear();
}

void TNettoMwstEingabe::geaendert(TMkNumericEdit* feld)
{
    if (fAntirekurs > 0 || !fMgr)
        return;
    const Currency wert = feld->GetAsCurrency();
    const Currency v = fVorzeichen == Currency() ? wert : wert / fVorzeichen;
    if (feld == fedNetto)
        fTauschen ? fMgr->SetMwst(v) : fMgr->SetNetto(v);
    else if (feld == fedBrutto)
        fTauschen ? fMgr->SetMwst(v) : fMgr->SetBrutto(v);
    else if (feld == fedMwst)
        fMgr->SetMwst(v);
    else if (feld == fedMwstProzent)
        fMgr->SetMwstProzent(wert);
    Refresh();
    if (OnBetragChanged)
        OnBetragChanged(this);
}

void TNettoMwstEingabe::setze(TMkNumericEdit* e, Currency v)
{
    // The field being typed in keeps its text and caret while its value stands.
    if (e && e->GetAsCurrency() != v)
        e->SetAsCurrency(v);
}

void TNettoMwstEingabe::Refresh()
{
    if (fAntirekurs > 0)
        return;
    ++fAntirekurs;
    struct Ende {
        int& n;
        ~Ende() { --n; }
    } ende {fAntirekurs};
    freigeben();
    const auto mal = [this](Currency c) { return c * fVorzeichen; };
    QColor vatFarbe = QPalette().color(QPalette::WindowText);
    if (fMgr) {
        setze(fedBrutto, mal(fMgr->GetBrutto()));
        setze(fedMwstProzent, fMgr->GetMwstProzent());
        if (fTauschen) {
            setze(fedNetto, mal(fMgr->GetMwst()));
            setze(fedMwst, Currency());
        } else {
            setze(fedNetto, mal(fMgr->GetNetto()));
            setze(fedMwst, mal(fMgr->GetMwst()));
        }
        if (fMgr->GetMwstBetragFalsch())
            vatFarbe = Qt::red;
    } else {
        for (TMkNumericEdit* e : {fedNetto.data(), fedMwst.data(), fedMwstProzent.data(), fedBrutto.data()})
            setze(e, Currency());
    }
    if (fedMwst) {
        QPalette p = fedMwst->palette();
        p.setColor(QPalette::Text, vatFarbe);
        fedMwst->setPalette(p);
        fedMwst->setProperty("mwstFalsch", vatFarbe == QColor(Qt::red));
    }
}

void TNettoMwstEingabe::freigeben()
{
    if (fedMwst)
        fedMwst->setEnabled(!fReadOnly && fMwstErlaubt);
    if (fedNetto)
        fedNetto->setEnabled(!fReadOnly && !(!fMwstErlaubt && fedBrutto));
    if (fedMwstProzent)
        fedMwstProzent->setEnabled(!fReadOnly && fMwstErlaubt && !(fMgr && fMgr->GetMwstProzentFix()));
    if (fedBrutto)
        fedBrutto->setEnabled(!fReadOnly);
}
