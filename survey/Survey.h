#pragma once
// The survey tables described once, without widgets.
//
//   Column.h   what one column is: kind, SQL type, limit, keys, messages,
//              caption, unit, package membership, key part
//   Tables.h   the six tables; lookups throw UnknownName on a mistyped name
//   Codes.h    the dm_ code lists
//   Record.h   a row as a value map; readRecord and the row primitive the
//              facilities store writes with
//   Checks.h   checks on a value map: made from the description or by hand
//   Schema.h   the blank database's tables, made from the description
//
// How a window adds its table or editor:
//  1. The table's columns are already here (all six are). If a column is
//     missing or its caption, unit, limit or message is wrong, fix it in
//     Tables.cpp; every window, list, catalogue and the schema follow.
//  2. Write <Name>Checks.cpp beside EnterpriseChecks.cpp: one ordered list mixing
//     required/wholeNumber/decimalPlaces/exactLength made from the
//     description with the rules written by hand; give each a one-line why.
//  3. The editor lays its inputs out with widgets::FieldView from column
//     names (overriding a caption only where its text differs), copies them
//     into a Values map, runs the list through widgets::runChecks and saves
//     through facilities::Store, which refreshes the totals the description
//     marks (Column::fromTable) and files the photos after the commit.
#include "survey/Checks.h"
#include "survey/Codes.h"
#include "survey/Column.h"
#include "survey/Record.h"
#include "survey/Tables.h"
