#pragma once
// The multi-currency amount: one amount in the book currency, in euro and in its own transaction
// currency at once, with the views across the euro changeover, part-wise arithmetic matched by
// currency, and reading and writing an amount group of a record by field-name prefix. Also the
// rate and amount routines it stands on and the snapshot cache of currencies.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include <memory>
#include <optional>

class TWaehrung;
class TbetragRec;

// A write into a record's amount group that the record refused.
QK_DECLARE_EXCEPTION(EAccessViolation, Exception);

// ---------------------------------------------------------------- rate and amount routines

double BerechneKurs(const TWaehrungDaten* w1, const TWaehrungDaten* w2, bool ankaufskurs);
// The rate of two amounts that stand for the same value; 0 when either is 0. The rate kind
// does not matter: a conversion in between always uses the buying rate.
double BerechneKurs2(const TWaehrungDaten* w1, const TWaehrungDaten* w2, Currency betrag1, Currency betrag2,
                     bool ankaufskurs = true);
// Splits an amount given in one or two currencies into the book, euro and transaction parts for
// the transaction currency ziel (each rounded to 2 decimals). Without ziel nothing is touched.
void BerechneBetraege(const TWaehrungDaten* w1, const TWaehrungDaten* w2, Currency betrag1, Currency betrag2,
                      double& kurs, bool ankaufskurs, const TWaehrungDaten* ziel, Currency& betragPri,
                      Currency& betragEuro, Currency& betragF, TDateTime kursDatum);
Currency RechenBetragAufAlternativ(Currency betrag, const TWaehrungDaten* waehrung);
Currency RechenAlternativAufBetrag(Currency betrag, const TWaehrungDaten* waehrung);
// "-" for 0, else the amount with two decimals and the separators of the program's number formats.
QString BetragString(Currency betrag);
// The inverse of BetragString: grouping removed, "" and "-" are 0; raises EConvertError.
Currency BetragToFloat(const QString& text);
// As BetragToFloat, false for a text that is no amount.
bool TryBetragToFloat(const QString& text, Currency& wert);
bool PrimSekTauschen2(int32_t waehrungID, const TWaehrungDaten* waehrung = nullptr);
QString LTrimChar(const QString& text, QChar c);

// ---------------------------------------------------------------- amount pseudo properties

// The amount a pseudo-property write hands over; raises EAssertionFailed for none (an amount
// property cannot be emptied).
const TbetragRec& BetragPPWert(const TPropData& v);
// Entries of a record's pseudo-property table for an amount object the record owns: read only,
// or read and write through the record's setter.
#define QK_PP_BETRAG(Class, Name, Getter) {Name, TbetragRec::StaticClass()->ClassInfo(), QK_GETOBJ(Class, Getter)}
#define QK_PP_BETRAG_RW(Class, Name, Getter, Setter)                                                                  \
    {Name, TbetragRec::StaticClass()->ClassInfo(), QK_GETOBJ(Class, Getter),                                          \
     [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<Class>(i)->Setter(&BetragPPWert(v)); }}

// ---------------------------------------------------------------- currency snapshot cache

// The currency by ID, read at most once inside one read snapshot or transaction; outside one
// every call reads again, into the same object. Owned by the cache: valid until the cache is
// cleared (ClearWehSnapshotList, when the client closes). A missing currency raises the engine
// error of the read, every time.
TWaehrung* WehForBetragRec(int32_t waehrungID);
void ClearWehSnapshotList();

// ---------------------------------------------------------------- the amount

// Published (through its class object) so that property paths, lists and formulas reach the
// parts and currencies of an amount a record hands out.
class TbetragRec : public TPersistent {
    QK_OBJECT(TbetragRec, TPersistent, TClassInfo)
public:
    // CreateEmpty: all parts 0, no currency, mode automatic.
    TbetragRec();
    TbetragRec(const TWaehrungDaten* waehrung, Currency betrag, Currency betragEuro, Currency betragF,
               TAutoEuro autoEuro);
    // CreateAsCopy: an empty amount assigned from the source (Assign's rules apply).
    TbetragRec(const TbetragRec& source);
    TbetragRec& operator=(const TbetragRec& source);
    ~TbetragRec() override;
    using TPersistent::Assign;

    static std::unique_ptr<TbetragRec> CreateFromRecord(TRecord& rec, const QString& waehrungBez,
                                                        const QString& betragBez);
    std::unique_ptr<TbetragRec> CreateCopy() const;
    // A source without a currency gives this amount the client's book currency.
    void Assign(const TbetragRec& source);

    void ReadFromRecord(TRecord& rec, const QString& waehrungBez, const QString& betragBez);
    void SaveToRecord(TRecord& rec, const QString& waehrungBez, const QString& betragBez) const;
    void SchreibeBetraege(const TWaehrungDaten* waehrung1, const TWaehrungDaten* waehrung2, Currency betragZu1,
                          Currency betragZu2, double& kurs, bool ankaufskurs, TDateTime kursDatum);

    // Views; none / 0 for an amount without currency.
    bool LEuroUmstellung() const;
    const TWaehrungDaten* LWaehrungPrimaer() const;
    const TWaehrungDaten* LWaehrungAlternativ() const;
    const TWaehrungDaten* LWaehrungInland() const;
    const TWaehrungDaten* LWaehrungInlandAlternativ() const;
    Currency LBetragPrimaer() const;
    Currency LBetragAlternativ() const;
    Currency LBetragInland() const;
    Currency LBetragInlandAlternativ() const;
    Currency LKurs() const;
    const TWaehrungDaten* LSonderWEH() const { return m_sonderWEH ? &*m_sonderWEH : nullptr; }
    // None gives the client's book currency; the parts stay.
    void SWaehrungPrimaer(const TWaehrungDaten* waehrung);
    void SSonderWEH(const TWaehrungDaten* waehrung);

    Currency InternBetragPri() const { return m_betragPri; }
    Currency InternBetragEuro() const { return m_betragEuro; }
    Currency InternBetragF() const { return m_betragF; }
    void SetInternBetragPri(Currency v) { m_betragPri = v; }
    void SetInternBetragEuro(Currency v) { m_betragEuro = v; }
    void SetInternBetragF(Currency v) { m_betragF = v; }
    const TWaehrungDaten* InternFWaehrung() const { return m_waehrung ? &*m_waehrung : nullptr; }
    TAutoEuro AutoEuro_Nr() const { return m_autoEuro; }
    void SetAutoEuro_Nr(TAutoEuro v) { m_autoEuro = v; }
    Currency SonderBetrag() const { return m_sonderBetrag; }
    void SetSonderBetrag(Currency v) { m_sonderBetrag = v; }

    void Addition(const TbetragRec* betrag);
    void Subtraktion(const TbetragRec* betrag);
    void AddOrAssign(const TbetragRec* betrag);
    void Multiplikation(double faktor, bool runden);
    // A divisor of 0 raises EZeroDivide.
    void Division(double divisor, bool runden);
    // Results lie in this amount's scratch amount, overwritten by the next of these calls.
    TbetragRec* AdditionRec(const TbetragRec* betrag);
    TbetragRec* SubtraktionRec(const TbetragRec* betrag);
    TbetragRec* MultiplikationRec(double faktor, bool runden);
    TbetragRec* DivisionRec(double divisor, bool runden);

    // Sign of the euro difference when all three differences agree in sign; otherwise 0 after
    // the "Compare-result undefined" warning.
    double Compare(const TbetragRec* betrag) const;
    bool CompareAllZero() const;
    bool Equals(const TbetragRec* betrag) const;
    void SetZero();

    Currency CurrencyFromWEH(const TWaehrungDaten* waehrung) const;
    void AddToWEH(Currency betrag, const TWaehrungDaten* waehrung);
    void ReplaceToWEH(Currency betrag, const TWaehrungDaten* waehrung);

    void Umrechnen(const TWaehrungDaten* neueWeh);
    void EuroReCalc();
    void ATSReCalc();

protected:
    // Another amount takes this one's parts and currency.
    void AssignTo(TPersistent* dest) override;

private:
    void teilweise(const TbetragRec* betrag, int vorzeichen);
    void skalieren(double faktor, bool teilen, bool runden);
    TbetragRec* scratch();

    Currency m_betragPri;
    Currency m_betragEuro;
    Currency m_betragF;
    std::optional<TWaehrungDaten> m_waehrung;
    TAutoEuro m_autoEuro = aeAutomatisch;
    std::optional<TWaehrungDaten> m_sonderWEH;
    Currency m_sonderBetrag;
    std::unique_ptr<TbetragRec> m_result;
};
