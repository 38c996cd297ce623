#pragma once
// The book the evaluation tests compute on: four vouchers of 2024 typed into the booking dialog
// (sales in January, March and April, a rent in March) and the previous year's posted through the
// journal line.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include <QtCore/QCoreApplication>

class AuswertungsBuchenD : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        miete = konto("7400", saAufwand);
    }
    // Types the 2024 vouchers, then posts V1 (bank to revenue 1000, March) and V2 (rent 40,
    // February) of 2023.
    void auswertungsBelegeBuchen()
    {
        oeffnen();
        alleTippen({{"15012024", "1", "R100", "2800", "4000", "100", "Verkauf Jänner"},
                    {"15032024", "1", "R101", "2800", "4000", "120,50", "Verkauf März"},
                    {"20032024", "1", "R102", "7400", "2800", "30,25", "Miete März"},
                    {"10042024", "1", "R103", "2800", "4000", "55", "Verkauf April"}});
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        belegBuchen(rechnungArt, "V1", datum(2023, 3, 10), j2023, {{bank, erloes, "1000"}});
        belegBuchen(rechnungArt, "V2", datum(2023, 2, 1), j2023, {{miete, bank, "40"}});
    }
    int32_t miete = 0;
};
