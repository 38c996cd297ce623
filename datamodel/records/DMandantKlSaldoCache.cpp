/*
 * Adds to the generated cache tables what the layouts lack: segments and rebooking lines in a
 * fixed order, one combined change moment, and property names for all of it. A header record
 * reaches its rows through a relation slot whose number SetupRelations stores in a file-wide
 * variable, so the getters work only after that call. Setters that take a record store its id, and
 * for an account its number as well.
 */
#include "datamodel/records/DMandantKlSaldoCache.h"

#include "datamodel/records/DMandantKlRel.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

namespace {
// Slot numbers are shared by all objects of a class, so each object must add its relations in the
// same order; -1 stands until the first SetupRelations.
int rSaldoCacheSegmente = -1;
int rSaldoCacheUmbZeilen = -1;
int rSaldoCacheUmbFristigkeit = -1;
} // namespace

TDateTime TSaldoCache::LAenderungsDatumZeit() const { return SSDateTimeToDateTime(fAenderungsdatum, fAenderungszeit); }

void TSaldoCache::SAenderungsDatumZeit(TDateTime value) { DateTimeToSSDateTime(value, fAenderungsdatum, fAenderungszeit); }

void TSaldoCache::SetupRelations()
{
    TBaseSaldoCache::SetupRelations();
    rSaldoCacheSegmente = AddRelation();
}

TBaseSaldoCacheDaten* TSaldoCache::LSaldoCacheDaten_SaldoCache_Segment()
{
    // An entry with id 0 has no rows of its own yet, so no range is opened for it.
    if (fID == 0)
        return nullptr;
    return static_cast<TBaseSaldoCacheDaten*>(
        qklayout::RelRange(RecSlot(this, TBaseSaldoCacheDaten::StaticClass(), rSaldoCacheSegmente), fID, 0));
}

TFilter* TSaldoCacheDaten::CreateFilter(TRecord* aMaster)
{
    // Without a master the range is built for id 0. Both bounds carry the same id, so for entry 7
    // the keys run from (7, 1) to (7, 32767), the greatest smallint; a row (7, 0) stays outside.
    const int32_t id = aMaster ? static_cast<TBaseSaldoCache*>(aMaster)->fID : 0;
    TKeyBuffer von, bis;
    ClearKeyBuffer(von);
    AddLongintKeySegment(von, id);
    AddSmallintKeySegment(von, 1);
    ClearKeyBuffer(bis);
    AddLongintKeySegment(bis, id);
    AddSmallintKeySegment(bis, 32767);
    return new TKeyFilter(von, bis);
}

void TSaldoCacheUmbHeader::SetupRelations()
{
    TBaseSaldoCacheUmbHeader::SetupRelations();
    rSaldoCacheUmbZeilen = AddRelation();
}

TBaseSaldoCacheUmbuchung* TSaldoCacheUmbHeader::LZeilen_Sortierung_ID()
{
    if (fID == 0)
        return nullptr;
    return static_cast<TBaseSaldoCacheUmbuchung*>(
        qklayout::RelRange(RecSlot(this, TBaseSaldoCacheUmbuchung::StaticClass(), rSaldoCacheUmbZeilen), fID, 3));
}

void TSaldoCacheUmbuchung::SetupRelations()
{
    TBaseSaldoCacheUmbuchung::SetupRelations();
    rSaldoCacheUmbFristigkeit = AddRelation();
}

TDDEnum* TSaldoCacheUmbuchung::LFristigkeit() { return RecEnumRel(this, rSaldoCacheUmbFristigkeit, fFristigkeit_ID); }
// No enumeration value is stored as -1, unlike the record relations here, which use 0 for none.
void TSaldoCacheUmbuchung::SFristigkeit(TDDEnum* value) { fFristigkeit_ID = value ? value->d.Id : -1; }

void TSaldoCacheUmbuchung::SKonto(TBaseKonto* value)
{
    // Id and number must change together: setting fKonto_ID alone would leave the previous
    // account's number in the line.
    fKonto_ID = value ? int32_t(value->fID) : 0;
    SKtonr(value ? value->LKtonr() : QString());
}

// SC_OBJ passes no setter, so such a property can only be read; SC_REL also routes writes through
// the class's own S method.
#define SC_OBJ(C, Name, Class) \
    m.AddProp(QStringLiteral(#Name), Class::StaticClass()->ClassInfo(), QK_GETOBJ(C, L##Name), nullptr)
#define SC_REL(C, Name, Class) \
    m.AddProp(QStringLiteral(#Name), Class::StaticClass()->ClassInfo(), QK_GETOBJ(C, L##Name), QK_SETOBJ(C, Class, S##Name))

QK_DEFINE_CLASS_EX(TSaldoCache, "DMandantKl", [](auto& m) {
    SC_REL(TSaldoCache, Buchungsjahr, TBaseBuchungsjahr);
    SC_OBJ(TSaldoCache, SaldoCacheDaten_SaldoCache, TBaseSaldoCacheDaten);
    SC_OBJ(TSaldoCache, SaldoCacheDaten_SaldoCache_Segment, TBaseSaldoCacheDaten);
    m.AddProp(QStringLiteral("AenderungsDatumZeit"), GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TSaldoCache, LAenderungsDatumZeit),
              QK_SETFLOAT(TSaldoCache, SAenderungsDatumZeit));
})

QK_DEFINE_CLASS_EX(TSaldoCacheDaten, "DMandantKl", [](auto& m) { SC_REL(TSaldoCacheDaten, SaldoCache, TBaseSaldoCache); })

QK_DEFINE_CLASS_EX(TSaldoCacheUmbHeader, "DMandantKl", [](auto& m) {
    SC_OBJ(TSaldoCacheUmbHeader, Zeilen, TBaseSaldoCacheUmbuchung);
    SC_OBJ(TSaldoCacheUmbHeader, Zeilen_Sortierung_ID, TBaseSaldoCacheUmbuchung);
})

QK_DEFINE_CLASS_EX(TSaldoCacheUmbuchung, "DMandantKl", [](auto& m) {
    m.AddProp(QStringLiteral("Fristigkeit"), TDDEnum::StaticClass()->ClassInfo(), QK_GETOBJ(TSaldoCacheUmbuchung, LFristigkeit),
              QK_SETOBJ(TSaldoCacheUmbuchung, TDDEnum, SFristigkeit));
    SC_REL(TSaldoCacheUmbuchung, Konto, TBaseKonto);
    SC_REL(TSaldoCacheUmbuchung, Header, TBaseSaldoCacheUmbHeader);
    SC_REL(TSaldoCacheUmbuchung, Buchungsjahr, TBaseBuchungsjahr);
})
#undef SC_OBJ
#undef SC_REL
