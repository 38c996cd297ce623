#pragma once
// The base of every record class of the client database: the record's user-defined attribute
// values ("Merkmale"), loaded on demand and written after every change, the count of its open
// tasks, and the removal of its tasks, record permissions and attribute values with the record.

#include "base/records/SSMkAccRecord.h"
#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

QK_DECLARE_EXCEPTION(EMerkmal, Exception);

// The attribute types of the client schema (mtBoolean, mtEnum, mtGanzzahl, mtZahl, mtText, mtDatum).
enum TMerkmalTyp : int32_t;

// One attribute description of a table, as the client's attribute cache holds it.
class IMerkmalBeschreibung {
public:
    virtual ~IMerkmalBeschreibung() = default;
    virtual int32_t ID() const = 0;
    virtual QString Bezeichnung() const = 0;
    virtual QString Defaultwert() const = 0;
    virtual bool IstDefaultwert(const QString& wert) const = 0;
    // The place among the attributes of its table, unique within the table.
    virtual int32_t Ordnung() const = 0;
    // Whether two stored texts hold the same value of the attribute's type.
    virtual bool GleicherWert(const QString& a, const QString& b) const = 0;
    // The value as a record's attribute text shows it.
    virtual QString FormatOldStyle(const QString& wert) const = 0;
};

// The client's attribute descriptions per table, filled when the client database opens.
class IMandantMerkmale {
public:
    virtual ~IMandantMerkmale() = default;
    // The table whose attribute descriptions a record carries.
    virtual QString MBTabellenname(TRecord* rec) = 0;
    // The descriptions of a table (owned by the cache), none for a table without attributes.
    virtual std::vector<const IMerkmalBeschreibung*> Beschreibungen(const QString& tabelle) = 0;
    virtual uint8_t MWDiskriminante(TRecord* rec) = 0;
    // The record class under whose key a class's attribute values are kept.
    virtual const TRecordClassInfo* MWRC(const TRecordClassInfo* cls, int index) = 0;
    bool HatMerkmale(const QString& tabelle) { return !Beschreibungen(tabelle).empty(); }
};

// The process-wide cache; none while no client is open (records then carry no attributes).
extern IMandantMerkmale* mandantMerkmale;

// The attribute values of one record.
class TMerkmale {
public:
    explicit TMerkmale(TRecord* dataRec);

    int32_t LCount() const { return int32_t(FMerkmalwerte.size()); }
    // Raises EMerkmal for an id that is no description of the record's table.
    QString LMerkmalwert(int32_t mbid);
    void SMerkmalwert(int32_t mbid, const QString& value);
    void LoadMerkmal(int32_t mbid);
    void Load();
    void Save();
    void Remove();
    // Copies every value of a record of the same class (or of its table's own class); raises
    // EConvertError for another source.
    void Assign(TMerkmale& source);
    // True when every loaded value is the same in ziel; false without loaded values.
    bool IdentischVorhandenIn(TMerkmale& ziel);
    // Every value formatted, in the order of the table's attributes, without separators.
    QString MerkmalString();
    int32_t GetMerkmalBeschreibungID(const QString& bezeichnung) const;
    bool HatBeschreibungen() const { return !FBeschreibungen.empty(); }
    // The record's primary key; raises EAssertionFailed unless it is exactly 4 bytes long.
    static int32_t GetPrimaryKey(TRecord* dataRec);
    // The attribute type that keeps values of this run-time type; raises EAssertionFailed for a
    // type no attribute has.
    static TMerkmalTyp TypeInfoZuMerkmalTyp(PTypeInfo typeInfo);
    // The run-time type of each attribute type; none for enumerations.
    static PTypeInfo MerkmalTypZuTypeInfo(TMerkmalTyp typ);

private:
    const IMerkmalBeschreibung& Beschreibung(int32_t mbid) const;
    uint8_t Diskriminante() const;

    TRecord* FDataRec;
    std::map<int32_t, QString> FMerkmalwerte;
    std::map<int32_t, const IMerkmalBeschreibung*> FBeschreibungen;
};

class TMandantBase : public TRecord {
    QK_OBJECT(TMandantBase, TRecord, TRecordClassInfo)
public:
    TMandantBase();
    ~TMandantBase() override;

    TMerkmale* LMerkmale();
    int32_t LMerkmalAnzahl() const { return FMerkmale ? FMerkmale->LCount() : 0; }
    void TouchMerkmale();
    bool HatMerkmal(const QString& bezeichnung);
    QString MerkmalString() { return LMerkmale()->MerkmalString(); }
    int32_t LOffeneAufgabenanzahl();

    // The record copy carries the source's attribute values, which the next insert or update
    // then stores under the copy's key.
    void Assign(TPersistent* source) override;

    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void AfterChange() override;
    void AfterStateChange() override;
    void CleanUp() override;
    void DetailModelLoad() override;

private:
    std::unique_ptr<TMerkmale> FMerkmale;
};
