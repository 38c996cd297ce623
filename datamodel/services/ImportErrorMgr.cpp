/*
 * Decides how an import goes on after a numbered inconsistency and builds the text for it. Msg
 * finds the item in the named configuration, follows iemrDefault along the base configurations,
 * picks the text along the same chain and then throws, sends a message through SendIEMsg or just
 * returns the reaction. The message table is fixed, while configurations grow on lookup: asking
 * for a missing item creates it with iemrError. The process shares one manager, created on demand
 * and kept until FreeImportErrorMgr.
 */
#include "datamodel/services/ImportErrorMgr.h"

#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <algorithm>

const std::array<QString, ImportErrorMgrResultCount> ImportErrorMgrResultAsTEXT = {
    QStringLiteral("Fehler"),
    QStringLiteral("Warnung"),
    QStringLiteral("Reparieren mit Warnung"),
    QStringLiteral("Reparieren ohne Warnung"),
    QStringLiteral("Ignorieren"),
    QStringLiteral("Default"),
};

const std::array<TImportErrorMgrMsg, ImportErrorMgrMsgCount>& ImportErrorMgrMsgs()
{
    // A row's place must be its ID minus 1, as ImportErrorMgrMsgByID indexes by it. Msg fills the
    // placeholders from args[1] on, since args[0] is the prefix: in message 6 the two %.2f take
    // args[1] and args[2]. Changing their number, order or type changes what callers must pass.
    static const std::array<TImportErrorMgrMsg, ImportErrorMgrMsgCount> msgs = { {
        { 1, {}, QStringLiteral("Mwst-Art U (Umsatzsteuer) nicht erlaubt bei Sachkonto %s!"),
          { iemrError, iemrRepairAndWarning, iemrRepair, iemrIgnore } },
        { 2, {}, QStringLiteral("Mwst-Art V (Vorsteuer) nicht erlaubt bei Sachkonto %s!"),
          { iemrError, iemrRepairAndWarning, iemrRepair, iemrIgnore } },
        { 3, {}, QStringLiteral("Mwst-Bereich %s nicht erlaubt bei nicht Steuerbarer Buchung!"),
          { iemrError, iemrRepairAndWarning, iemrRepair } },
        { 4, {}, QStringLiteral("Hausfinazamt %s nicht erlaubt bei nicht Steuerbarer Buchung!"),
          { iemrError, iemrRepairAndWarning, iemrRepair } },
        { 5, {}, QStringLiteral("UVA-Details %s nicht erlaubt bei nicht Steuerbarer Buchung!"),
          { iemrError, iemrRepairAndWarning, iemrRepair } },
        { 6, {}, QStringLiteral("Fixer Mwst-Prozentsatz %.2f in Sachkonto entspricht nicht dem übergebenen Prozentsatz %.2f!"),
          { iemrError, iemrWarning, iemrRepairAndWarning, iemrRepair } },
        { 7, {}, QStringLiteral("Für eine Buchung auf ein Sachkonto mit Einstellung Vorsteuer und UID-Lieferart %s %s muss eine UID-Nummer %s!"),
          { iemrError, iemrWarning } },
        { 8, {}, QStringLiteral("Für eine Buchung auf ein Sachkonto mit Einstellung Umsatzsteuer und UID-Lieferart %s %s muss eine UID-Nummer %s!"),
          { iemrError } },
        { 9, {}, QStringLiteral("Trotz übergebenem Mwst-Prozentsatz (%.2f) wurde die Buchung Steuerfrei gebucht!"),
          { iemrError, iemrWarning, iemrRepairAndWarning, iemrRepair } },
        { 10, {}, QStringLiteral("Buchung mit 0%% UST wurde nicht Steuerbar gebucht!"),
          { iemrError, iemrRepairAndWarning, iemrRepair } },
        { 11, {}, QStringLiteral("Trotz übergebenem Mwst-Prozentsatz (%.2f) wurde die Buchung nicht Steuerbar gebucht!"),
          { iemrError, iemrWarning, iemrRepairAndWarning, iemrRepair } },
        { 12, {}, QStringLiteral("Lieferart aus Gegen-Sachkonto ermittelt wenn nicht U1 bzw. V1!"),
          { iemrWarning, iemrRepairAndWarning, iemrRepair, iemrIgnore } },
        { 13, {}, QStringLiteral("UVA-Detail aus Sachkonto verwenden wenn passend zu Lieferart!"),
          { iemrRepair, iemrIgnore } },
        { 14, {}, QStringLiteral("Direkte Buchung auf Mwst-Sammelkonto!"),
          { iemrError, iemrWarning, iemrIgnore } },
        { 15, {}, QStringLiteral("Direkte Buchung auf Mwst-Sammelkonto mit Steuerart %s! Kombinierte Steuer wird nicht automatisch verbucht!"),
          { iemrError, iemrWarning, iemrIgnore } },
        { 16, {}, QStringLiteral("UVA-Detail %s passt nicht zur KU-/LI-Lieferart/Hausfinanzamt/Mwst_Nation %s Kombination!"),
          { iemrError, iemrWarning, iemrIgnore } },
        { 17, {}, QStringLiteral("Buchung mit Lieferart %s stimmt nicht mit KU-/LI-Lieferart der Buchung auf %s überein!"),
          { iemrError, iemrWarning, iemrIgnore } },
        { 18, {}, QStringLiteral("Sachkonto %s darf aufgrund der Einstellung in den Stammdaten nicht mit Lieferart %s bebucht werden!"),
          { iemrError, iemrWarning, iemrIgnore } },
        { 19, {}, QStringLiteral("Sachkonto %s Buchung auf Privatkunde %s mit UID-Nummer nicht erlaubt!"),
          { iemrError, iemrWarning, iemrIgnore } },
        { 20, {}, QStringLiteral("Buchung mit Übergang der Steuerschuld darf nicht gegen ein Steuerbares Sachkonto gebucht werden!"),
          { iemrError } },
        { 21, {}, QStringLiteral("Fremdwährung und Inlandswährung bei %s müssen das selbe Vorzeichen haben!"),
          { iemrError, iemrWarning } },
        { 22, {}, QStringLiteral("Keine UVA-Details für Hausfinanzamt %s vorhanden!"),
          { iemrError, iemrWarning } },
        { 23, {}, QStringLiteral("MOSS/EU-OSS Buchung für %s nicht möglich, da das Hausfinanzamt fehlt!"),
          { iemrError, iemrWarning } },
        { 24, {}, QStringLiteral("Kein UVA-Detail für Mwst-Sammelkonto %s %s gefunden!"),
          { iemrError, iemrWarning } },
    } };
    return msgs;
}

namespace {

const TImportErrorMgrMsg& ImportErrorMgrMsgByID(int32_t id)
{
    // GetItemByID takes any number, so an unknown ID is caught here before it can index outside
    // the table: 0 and 25 throw, 24 gives index 23.
    if (id < 1 || id > ImportErrorMgrMsgCount)
        throw ERangeError(QStringLiteral("Import-Meldung %1 außerhalb des Bereichs 1 bis %2")
                              .arg(id)
                              .arg(ImportErrorMgrMsgCount));
    return ImportErrorMgrMsgs()[size_t(id - 1)];
}

} // namespace

TImportErrorConfigItem::TImportErrorConfigItem(TImportErrorConfigList* parent, int32_t id)
    : ID(id)
    , m_parent(parent)
{
}

TImportErrorMgrResults TImportErrorConfigItem::AllowedResults() const
{
    return ImportErrorMgrMsgByID(ID).AllowedResults;
}

// Goes one step up the chain. A message missing in the base list is appended there with iemrError,
// so this const method can change the base configuration, and an iemrDefault item then resolves to
// an error.
TImportErrorConfigItem* TImportErrorConfigItem::BaseItem() const
{
    if (!m_parent || !m_parent->BaseConfig)
        return nullptr;
    // Bases that lead back into themselves (a user's mistake in the configuration file) count
    // as no base, so that neither the reaction nor the texts are searched for ever.
    std::vector<const TImportErrorConfigList*> seen { m_parent };
    // Walks the whole chain, not just to the first base. With A based on B, B on C and C on B, the
    // second meeting with B ends the search for A too, so callers can recurse through BaseItem
    // without a guard of their own.
    for (const TImportErrorConfigList* c = m_parent->BaseConfig; c; c = c->BaseConfig) {
        if (std::find(seen.begin(), seen.end(), c) != seen.end())
            return nullptr;
        seen.push_back(c);
    }
    return m_parent->BaseConfig->GetItemByID(ID);
}

// Reads this item's own texts without asking the base. The table's ErrorText stands in only for
// iemrDefault at the root; an item with a base returns empty instead, so that GetMsgTextEff tries
// the base's texts before the built-in one.
QString TImportErrorConfigItem::GetMsgText(TImportErrorMgrResult result) const
{
    QString text = MsgText.at(result);
    if (text.isEmpty() && result == iemrDefault && !BaseItem())
        text = ImportErrorMgrMsgByID(ID).ErrorText;
    return text;
}

QString TImportErrorConfigItem::GetMsgTextEff(TImportErrorMgrResult result) const
{
    QString text = GetMsgText(result);
    // The default text serves only reactions the table allows for this message. Message 8 allows
    // just iemrError, so EINAUS, which repairs it, gets an empty text unless one is set; a plain
    // repair shows none anyway.
    if (text.isEmpty() && AllowedResults().Contains(result))
        text = GetMsgText(iemrDefault);
    // The base repeats the same search for the same reaction, so an own default text wins over a
    // base's text written for exactly this reaction.
    if (text.isEmpty())
        if (TImportErrorConfigItem* base = BaseItem())
            text = base->GetMsgTextEff(result);
    return text;
}

QString TImportErrorConfigItem::BezeichnungEff() const
{
    // The name always comes from the root of the chain.
    if (TImportErrorConfigItem* base = BaseItem())
        return base->BezeichnungEff();
    return Bezeichnung;
}

// The nearest description that is not empty wins, unlike the name, where an item's own value gives
// way to the root's.
QString TImportErrorConfigItem::BeschreibungEff() const
{
    if (!Beschreibung.isEmpty())
        return Beschreibung;
    if (TImportErrorConfigItem* base = BaseItem())
        return base->BeschreibungEff();
    return QString();
}

TImportErrorConfigList::TImportErrorConfigList(const QString& name)
    : Name(name)
{
}

// The new item keeps a pointer to this list as its parent, so the list must stay at its address.
// Returned pointers survive later appends, as the items are held by unique_ptr, but not Clear.
TImportErrorConfigItem* TImportErrorConfigList::GetItemByID(int32_t id)
{
    return FindOrAppend([id](const TImportErrorConfigItem& item) { return item.ID == id; },
                        [this, id] { return std::make_unique<TImportErrorConfigItem>(this, id); });
}

// An unknown name is not rejected: it gets a configuration without a base, whose items start with
// iemrError when first looked up.
TImportErrorConfigList* TImportErrorConfigListList::GetItemByName(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    return FindOrAppend([&name](const TImportErrorConfigList& config) { return config.Name == name; },
                        [&name] { return std::make_unique<TImportErrorConfigList>(name); });
}

TImportErrorMgr::TImportErrorMgr()
{
    InitDefaults();
}

void TImportErrorMgr::InitDefaults()
{
    struct Default {
        int32_t id;
        TImportErrorMgrResult result;
    };
    const auto set = [this](const QString& name, const QString& bezeichnung,
                            std::initializer_list<Default> defaults) {
        TImportErrorConfigList* config = Configs.GetItemByName(name);
        config->Bezeichnung = bezeichnung;
        // IDs left out of a list, 18 to 21 in all three and also 1 to 8 in BUCHEN, get iemrError
        // when first looked up. Running this again over existing configurations leaves their
        // texts, bases and unlisted items as they are.
        for (const Default& d : defaults)
            config->GetItemByID(d.id)->Result = d.result;
    };
    set(QStringLiteral("VELTARA"), QStringLiteral("Veltara Import"),
        { { 1, iemrRepair }, { 2, iemrRepair }, { 3, iemrRepair }, { 4, iemrRepair },
          { 5, iemrRepair }, { 6, iemrError }, { 7, iemrError }, { 8, iemrError },
          { 9, iemrIgnore }, { 10, iemrRepairAndWarning }, { 11, iemrRepairAndWarning },
          { 12, iemrRepair }, { 13, iemrRepair }, { 14, iemrIgnore }, { 15, iemrWarning },
          { 16, iemrError }, { 17, iemrWarning }, { 22, iemrWarning }, { 23, iemrWarning },
          { 24, iemrError } });
    set(QStringLiteral("EINAUS"), QStringLiteral("EinAus Übernahme"),
        { { 1, iemrIgnore }, { 2, iemrIgnore }, { 3, iemrRepair }, { 4, iemrRepair },
          { 5, iemrRepair }, { 6, iemrWarning }, { 7, iemrError }, { 8, iemrRepair },
          { 9, iemrWarning }, { 10, iemrRepairAndWarning }, { 11, iemrWarning },
          { 12, iemrRepair }, { 13, iemrRepair }, { 14, iemrIgnore }, { 15, iemrWarning },
          { 16, iemrError }, { 17, iemrWarning }, { 22, iemrWarning }, { 23, iemrWarning },
          { 24, iemrError } });
    set(QStringLiteral("BUCHEN"), QStringLiteral("Buchungserfassung"),
        { { 9, iemrIgnore }, { 10, iemrRepairAndWarning }, { 11, iemrRepairAndWarning },
          { 12, iemrRepair }, { 13, iemrRepair }, { 14, iemrIgnore }, { 15, iemrWarning },
          { 16, iemrError }, { 17, iemrWarning }, { 22, iemrError }, { 23, iemrError },
          { 24, iemrError } });
}

TImportErrorMgrResult TImportErrorMgr::Msg(const QString& configName, int32_t msgId,
                                           const std::vector<TFormatArg>& args)
{
    TImportErrorConfigList* config = Configs.GetItemByName(configName);
    if (!config)
        throw EImpExpException(QStringLiteral("Keine Import-Konfiguration angegeben"));
    TImportErrorConfigItem* item = config->GetItemByID(msgId);

    // A default without a base has no reaction to take over: it stops the import like an
    // unconfigured message.
    TImportErrorMgrResult result = item->Result;
    // Ends at the first reaction other than iemrDefault, or with iemrError once BaseItem returns
    // null, so iemrDefault never reaches the switch or the caller.
    for (const TImportErrorConfigItem* at = item; result == iemrDefault;) {
        at = at->BaseItem();
        result = at ? at->Result : iemrError;
    }
    // Stands after the chain is resolved and before the text is looked up, so an inherited error
    // is lowered too and the text is the one for a warning.
    if (InternerAdmin && msgId == 21 && result == iemrError)
        result = iemrWarning;

    QString text = item->GetMsgTextEff(result);
    // Without any argument the format below raises, as a missing context is the caller's fault.
    const QString prefix = FormatText(QStringLiteral("%s"), args.empty() ? std::vector<TFormatArg>() : std::vector<TFormatArg>{ args.front() });
    // The prefix goes in as a leading %s instead of being pasted in, so a percent sign in it is
    // not read as a placeholder and args[0] is used up before the message's own arguments. An
    // empty prefix still needs its %s, only without the blank.
    text = (prefix.isEmpty() ? QStringLiteral("%s") : QStringLiteral("%s ")) + text;
    text = FormatText(text, args);

    switch (result) {
    case iemrError:
        throw EImpExpException(text);
    case iemrWarning:
        SendIEMsg(TIEMsg(IEMsgLevelWarning, text));
        break;
    case iemrRepairAndWarning:
        SendIEMsg(TIEMsg(IEMsgLevelWarning, QStringLiteral("(R:) ") + text));
        return iemrRepair;
    // iemrRepair and iemrIgnore pass silently; the repair itself is left to the caller, who acts
    // on the returned value.
    default:
        break;
    }
    return result;
}

namespace {

std::unique_ptr<TImportErrorMgr>& ImportErrorMgrGlobal()
{
    static std::unique_ptr<TImportErrorMgr> mgr;
    return mgr;
}

} // namespace

// The reference is valid until FreeImportErrorMgr. A call after that builds a new manager with the
// built-in reactions, without changes made to the former one.
TImportErrorMgr& glbImportErrorMgr()
{
    auto& mgr = ImportErrorMgrGlobal();
    if (!mgr)
        mgr = std::make_unique<TImportErrorMgr>();
    return *mgr;
}

void FreeImportErrorMgr() { ImportErrorMgrGlobal().reset(); }
