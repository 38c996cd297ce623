#include "app/converters/FVtlImportD.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/VtlImporte.h"

namespace Konverter {

void AlleRegistrieren()
{
    VtlImporte::Registrieren();
    VeltaraRegistrieren();
    VeltaraBelegartRegistrieren();
    DatevExtfRegistrieren();
    DatevKneRegistrieren();
    VeltaraGruppierenRegistrieren();
    As400Registrieren();
    KassaRegistrieren();
    DatevFormatRegistrieren();
    RzaRegistrieren();
    SwsLohnRegistrieren();
    BmdRegistrieren();
    // SWS takeover
    SwsRegistrieren();
    // The generic CSV interface and the RZL interfaces.
    CsvRegistrieren();
    RzlRegistrieren();
    // The payment-provider payout and card-settlement interfaces.
    ZahlungsanbieterRegistrieren();
    HobexRegistrieren();
    // IGEL takeover
    IgelRegistrieren();
    // Small upstream-system converters: the cash book in tab-separated text.
    RaikaRegistrieren();
    // The hotel system's XML export
    HogastRegistrieren();
    // The HS Finanzwesen DF2, JetFIBU, SWS/SBS payroll (cost split) and SAP interfaces.
    Df2Registrieren();
    JetfibuRegistrieren();
    LohnKoresplitRegistrieren();
    SapRegistrieren();
    // DPW payroll
    DpwRegistrieren();
    DpwLohnRegistrieren();
    // The ACOSY interface and its cash-register variant
    AcosyRegistrieren();
    // The S8 AS400 master-data and booking files, the ACL lists and the BMD fixed-asset lists.
    S8As400Registrieren();
    AclRegistrieren();
    BmdAfaRegistrieren();
    // Upstream systems II: rental, hotel, merchandise and bank-statement interfaces.
    EasyRentRegistrieren();
    BeskoRegistrieren();
    FeratelRegistrieren();
    BuerowareRegistrieren();
    JtlRegistrieren();
    ElegRegistrieren();
    MgmRegistrieren();
    TomasRegistrieren();
    AduloRegistrieren();
    // The LGL and Lexware split journals
    LglRegistrieren();
    LexwareRegistrieren();
    // The forwarding software's addresses and invoices, the workshop software's vouchers
    WinSpedRegistrieren();
    WerbasRegistrieren();
    // The Abacus booking export
    AbacusRegistrieren();
    // DATEV EXTF bookings with the julitec CRM's contacts
    JulitecRegistrieren();
    // The billing items with their collection runs
    ValueMasterRegistrieren();
    // The headerless booking and customer files with total-line groups
    AgpRegistrieren();
    // The configured-column booking files of the hotel and the logistics system
    MontanaRegistrieren();
    CargosoftRegistrieren();
    // The hotel and business systems' customer and booking files
    ProtelRegistrieren();
    ProSysRegistrieren();
    // The BMD NTCS booking export
    BmdNtcsRegistrieren();
    // RZL's audit-data export
    RzlGdpduRegistrieren();
    // SWS's fixed assets
    SwsAfaRegistrieren();
    // The car dealers' customers and bookings
    DcmRegistrieren();
    // RZL's open items and the balance-list checks
    RzlOpRegistrieren();
    SaldoCheckRegistrieren();
    OpAusgleichRegistrieren();
    // Accounts by booking code (BRASKO, PELUMA) and the Trelvin+Oskamer hotel software
    BraskoPelumaRegistrieren();
    TrelvinRegistrieren();
    // futura's customer and vendor invoices
    FuturaRegistrieren();
    // BEWOTEC's journal
    BewotecRegistrieren();
    // Lunet's partners and journal
    LunetRegistrieren();
    // Kalvorn's bookings
    KalvornRegistrieren();
    // WinTOP, with its options dialog
    WinTopRegistrieren();
    // Turista's customers, vendors and bookings
    TuristaRegistrieren();
    FVtlImportD::Installieren();
    TransitkontoBefehleRegistrieren();
    // The VAT repairs of converted bookings
    SteuerKorrekturBefehleRegistrieren();
}

} // namespace Konverter
