#pragma once
// Up to four amount fields (net, VAT, rate, gross) tied to the splitter of one invoice line:
// whichever field the user changes goes to the splitter, which computes the others; the fields
// then show the splitter's values again, and the owner hears that an amount changed.

#include "base/utils/Rtl.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <functional>

class TMkNumericEdit;
class TNettoMwstMgr;

class TNettoMwstEingabe : public QObject {
    Q_OBJECT
public:
    explicit TNettoMwstEingabe(QObject* owner = nullptr);
    ~TNettoMwstEingabe() override;

    // Any of the fields may be absent.
    void SetedNetto(TMkNumericEdit* e) { fedNetto = e; }
    void SetedMwst(TMkNumericEdit* e) { fedMwst = e; }
    void SetedMwstProzent(TMkNumericEdit* e) { fedMwstProzent = e; }
    void SetedBrutto(TMkNumericEdit* e) { fedBrutto = e; }
    TMkNumericEdit* edNetto() const { return fedNetto; }
    TMkNumericEdit* edMwst() const { return fedMwst; }
    TMkNumericEdit* edMwstProzent() const { return fedMwstProzent; }
    TMkNumericEdit* edBrutto() const { return fedBrutto; }

    // Not owned; none shows 0 in every field.
    void SetNettoMwstMgr(TNettoMwstMgr* mgr) { fMgr = mgr; }
    TNettoMwstMgr* NettoMwstMgr() const { return fMgr; }
    void SetMwstErlaubt(bool v) { fMwstErlaubt = v; }
    bool MwstErlaubt() const { return fMwstErlaubt; }
    // Tax-liability and import-VAT lines: the net field carries the VAT amount.
    void SetNettoMwstTauschen(bool v) { fTauschen = v; }
    bool NettoMwstTauschen() const { return fTauschen; }
    // Field value = splitter value × factor.
    void SetVorzeichen(Currency v) { fVorzeichen = v; }
    Currency Vorzeichen() const { return fVorzeichen; }
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool value);
    // Background of the net, VAT and gross fields while enabled and while disabled; a field
    // swaps to the other whenever its state changes. The rate field keeps its own.
    void SetDefaultColor(const QColor& c);
    void SetDisabledColor(const QColor& c);
    QColor DefaultColor() const { return fDefaultColor; }
    QColor DisabledColor() const { return fDisabledColor; }

    // Hooks the fields' change of text; a field already linked to another handler by its form
    // keeps that one and is not linked.
    void InitEvents();
    void UninitEvents();
    // The splitter's values into the fields, each written only where it differs.
    void Refresh();

    // After every change made through a field.
    std::function<void(TNettoMwstEingabe*)> OnBetragChanged;

private:
    void geaendert(TMkNumericEdit* feld);
    void freigeben();
    static void setze(TMkNumericEdit* e, Currency v);
    void farbenSetzen();

    QPointer<TMkNumericEdit> fedNetto, fedMwst, fedMwstProzent, fedBrutto;
    TNettoMwstMgr* fMgr = nullptr;
    bool fMwstErlaubt = true;
    bool fTauschen = false;
    bool fReadOnly = false;
    Currency fVorzeichen = Currency(1);
    int fAntirekurs = 0;
    QColor fDefaultColor, fDisabledColor;
    QList<QMetaObject::Connection> fVerbindungen;
};
