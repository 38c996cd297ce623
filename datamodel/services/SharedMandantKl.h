#pragma once
// The open client's currency context: primary and secondary currency, which of them is the home
// currency, the client's country and language. Every currency-pair accessor of the client
// layouts asks it whether the two currencies are swapped.

#include "datamodel/services/VeltaraUtils.h"

#include "datamodel/layouts/LayoutBase.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

enum TPrimSekOverride : int32_t { poStd = 0, poTrue = 1, poFalse = 2 };

struct TSpracheDaten {
    int32_t ID = 0;
    QString Sprache;
};

struct TNationDaten {
    int32_t ID = 0;
    QString Code;
};

// The company record as the context copies it (the company's country, that country's
// language, the two system currencies and the company's own swap flag).
struct TFirmaDaten {
    std::optional<TNationDaten> InlandNation;
    std::optional<TSpracheDaten> Sprache;
    std::optional<TWaehrungDaten> Waehrung_Primaer;
    std::optional<TWaehrungDaten> Waehrung_Sekundaer;
    bool Prim_Sek_tauschen = false;
};

// What the swap decision reads of the open client: the current fiscal year and the euro
// changeover of the miscellaneous client settings.
struct TEuroUmstellungsLage {
    std::optional<TDateTime> AktBuchungsjahrBis;  // end of the current fiscal year; none without one
    bool DivEinstellungVorhanden = false;         // the miscellaneous client settings exist
    std::optional<TDateTime> EuroUmstBuchungsjahrBis; // end of the changeover fiscal year, if named
    bool EuroUmstellung = false;
};

// Where the context reads the client: filled by the client open over the client database.
class IMandantInlandQuelle {
public:
    virtual ~IMandantInlandQuelle() = default;
    // The company record (key ID 0), or none.
    virtual std::optional<TFirmaDaten> Firma() = 0;
    virtual TEuroUmstellungsLage EuroUmstellung() = 0;
    // The language of the loaded global company record's country; none while it is not loaded.
    virtual std::optional<TSpracheDaten> FirmenstammSprache() = 0;
};

// The context's reading of the open client database: the company record (ID 0) with its country,
// that country's language and the two currencies, and the currencies' dated rates. The changeover
// and the loaded company's language come from the open client's record objects (current fiscal
// year, miscellaneous settings, company record), read at each question, so that objects created
// after the context still count.
class TMandantInlandDatenbank : public IMandantInlandQuelle {
public:
    std::function<TEuroUmstellungsLage()> EuroUmstellungLesen = EuroUmstellungDesMandanten;
    std::function<std::optional<TSpracheDaten>()> FirmenstammSpracheLesen = FirmenstammSpracheDesMandanten;

    // What the open client's record objects say; empty while they do not exist.
    static TEuroUmstellungsLage EuroUmstellungDesMandanten();
    static std::optional<TSpracheDaten> FirmenstammSpracheDesMandanten();

    std::optional<TFirmaDaten> Firma() override;
    TEuroUmstellungsLage EuroUmstellung() override;
    std::optional<TSpracheDaten> FirmenstammSprache() override;

    // A currency record; none for ID 0 or a missing record. Its dated rates are read on demand.
    static std::optional<TWaehrungDaten> Waehrung(int32_t id);
    // The rate record of the currency with the latest Ab_Datum on or before the date, or none.
    static std::optional<TWaehrungKursDaten> KursNachDatum(int32_t waehrungID, TDateTime datum);
};

class TMandantInland : public ILayoutCurrencyContext {
public:
    // Runs after every reload (the synchronisation of the global standard print forms); the
    // printer subsystem installs it, without it nothing is synchronised.
    static inline std::function<void()> StdGlbFormulareSynchronisieren;

    explicit TMandantInland(IMandantInlandQuelle& quelle);
    ~TMandantInland() override;
    TMandantInland(const TMandantInland&) = delete;
    TMandantInland& operator=(const TMandantInland&) = delete;

    void NeuLaden();
    void Init(const TFirmaDaten* firma);
    void CleanUp();

    const TNationDaten* Nation() const { return ptr(m_nation); }
    std::optional<TSpracheDaten> Sprache() const;
    const TWaehrungDaten* Waehrung_Primaer() const { return ptr(m_primaer); }
    const TWaehrungDaten* Waehrung_Sekundaer() const { return ptr(m_sekundaer); }
    bool Prim_Sek_tauschen() const;
    const TWaehrungDaten* Waehrung_Inland() const;
    const TWaehrungDaten* Waehrung_Alternativ() const;
    bool zweiSystemwaehrungen() const;
    bool automatischTauscht() const;
    // The company's own swap flag as copied; the swap decision does not consult it.
    bool FirmaPrimSekTauschen() const { return m_firmaTauschen; }

    // Callers force the swap on or off for a while and reset it to poStd afterwards.
    TPrimSekOverride Prim_Sek_tauschen_Override = poStd;

    // ILayoutCurrencyContext
    bool PrimSekTauschen() const override { return Prim_Sek_tauschen(); }
    int32_t WaehrungPrimaerID() const override { return m_primaer ? m_primaer->ID : 0; }

private:
    template <class T>
    static const T* ptr(const std::optional<T>& o) { return o ? &*o : nullptr; }
    bool einheitlichEuro() const;

    IMandantInlandQuelle& m_quelle;
    std::optional<TNationDaten> m_nation;
    std::optional<TSpracheDaten> m_sprache;
    std::optional<TWaehrungDaten> m_primaer;
    std::optional<TWaehrungDaten> m_sekundaer;
    bool m_firmaTauschen = false;
};

// The open client's one instance; null while no client is open.
extern TMandantInland* mandantInland;

// Built by the client open, before the client template; installs it as the layouts' currency
// context. The close frees it and removes it again.
TMandantInland* CreateMandantInland(IMandantInlandQuelle& quelle);
void FreeMandantInland();
