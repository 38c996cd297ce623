#pragma once
// User-defined attributes of client records: the description of one attribute of a table with
// the conversions between the stored text of a value and its typed form, the order of the
// attributes of a table, its choices and the stored values of the records.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>

class TDDEnum;
class TMandantMerkmalBeschreibung;
class TMerkmalAuspraegung;
class TMerkmalWert;
class TValue;

class TMerkmalBeschreibung : public TBaseMerkmalBeschreibung {
    QK_OBJECT(TMerkmalBeschreibung, TBaseMerkmalBeschreibung, TRecordClassInfo)
public:
    TMerkmalBeschreibung();
    ~TMerkmalBeschreibung() override;

    TDDEnum* LTyp();
    void STyp(TDDEnum* value);
    TMerkmalAuspraegung* LDefault_Auspraegung();
    void SDefault_Auspraegung(TBaseMerkmalAuspraegung* value);
    // The choices by name, by code; the values by discriminant and record key.
    TBaseMerkmalAuspraegung* LMerkmal_Auspraegungen_Bezeichnung();
    TBaseMerkmalAuspraegung* LMerkmal_Auspraegungen_Auspraegung();
    TBaseMerkmalWert* LMerkmal_Werte_Merkmal();

    // Every reader of a stored value goes through Wert, every writer through MerkmalAktualisieren.
    QString Wert(const QString& s) const { return s; }
    void MerkmalAktualisieren(QString& s, const QString& w) const { s = w; }
    // The typed accessors raise EAssertionFailed when called for another type.
    bool LJaNein(const QString& s);
    void SJaNein(QString& s, bool v);
    int32_t LEnum(const QString& s);
    void SEnum(QString& s, int32_t ordinal);
    QString LEnumStr(const QString& s);
    void SEnumStr(QString& s, const QString& bezeichnung);
    int32_t LGanzzahl(const QString& s);
    void SGanzzahl(QString& s, int32_t v);
    double LZahl(const QString& s);
    void SZahl(QString& s, double v);
    QString LText(const QString& s);
    void SText(QString& s, const QString& v);
    TDateTime LDatum(const QString& s);
    void SDatum(QString& s, TDateTime v);
    // A new typed value of the attribute's type (owned by the caller).
    std::unique_ptr<TValue> CreateValue(const QString& s);
    void SetValue(QString& s, TValue* v);
    QString WertAlsText(const QString& s);
    QString FormatOldStyle(const QString& s);
    QString Defaultwert();
    bool IstDefaultwert(const QString& s);
    bool AuspraegungVorhanden() const;
    // The choices a new yes/no or enumeration attribute starts with; the last becomes the default.
    void ErzeugeStdAuspraegungen();

    QString PropName() const { return QStringLiteral("Merkmal_") + LBezeichnung(); }
    bool WortsucheMoeglich() const;
    bool LWortsuche() const { return WortsucheMoeglich() && fWortsucheIntern; }
    // Raises EValidationViolation when switched on where it is not possible.
    void SWortsuche(bool v);

    QString IdText() override;
    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void BeforeStateChange() override;
    void DBStateNotify(int16_t status) override;

private:
    // A detached copy with the current choices (by name), which does the conversions.
    TMandantMerkmalBeschreibung Kopie() const;
    void PruefeTyp(bool passt, const char* name) const;
    void PruefeAuswahl(const char* name) const;
    void Einreihen();
    void Verschieben();
    // Pushes the descriptions of the table at or after ab one place up.
    void Aufruecken(int32_t ab);
    void WerteBereinigen();

    int32_t fLetzterDefault_ID = 0;
    int32_t fLetzteOrdnung = 0;
    // Set while this class moves descriptions itself; those updates move nothing.
    bool fOrdnungUpdate = false;
};

class TMerkmalAuspraegung : public TBaseMerkmalAuspraegung {
    QK_OBJECT(TMerkmalAuspraegung, TBaseMerkmalAuspraegung, TRecordClassInfo)
public:
    TMerkmalBeschreibung* LMerkmal_Beschreibung();
    void SMerkmal_Beschreibung(TBaseMerkmalBeschreibung* value) { fMerkmal_ID = value ? value->fID : 0; }
    TMerkmalBeschreibung* LMerkmal_Beschreibung_Default();
    bool ListStandard();
    void SistStandard(bool v);
    void InitAfterCopy() { fID = 0; }

    QString IdText() override;
    void AfterUpdate(int16_t status) override;
    void AfterInsert(int16_t status) override;
    void DBStateNotify(int16_t status) override;

private:
    QString fLetzteAuspraegung;
};

class TMerkmalWert : public TBaseMerkmalWert {
    QK_OBJECT(TMerkmalWert, TBaseMerkmalWert, TRecordClassInfo)
public:
    TMerkmalBeschreibung* LMerkmal_Beschreibung();
    void SMerkmal_Beschreibung(TBaseMerkmalBeschreibung* value) { fMerkmal_ID = value ? value->fID : 0; }
    // The class of the record that carries the value; none for an unknown table.
    TRecordClass RefClass();
    // The carrying record, none when PK is 0 or the record is gone. The writer accepts records
    // of the attribute's table only (EAssertionFailed otherwise).
    TRecord* LRefDatensatz();
    void SRefDatensatz(TRecord* rec);

private:
    std::unique_ptr<TRecord> fRefDatensatz;
};
