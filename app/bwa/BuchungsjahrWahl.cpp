/*
 * Picks the year through the masterdata window, as a one-line forward.
 */
#include "app/bwa/BuchungsjahrWahl.h"

#include "app/masterdata/FBuchungsjahrB.h"

int32_t BuchungsjahrWaehlen(QWidget* feld) { return TfmBuchungsjahrB::Waehlen(feld); }
