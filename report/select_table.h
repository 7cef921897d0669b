#pragma once
// "Select Table" for a detail band: the user picks a table in the catalog
// dialog, which joins the report's standalone tables and becomes the band's
// data set.
class CLxDetail;
class QWidget;

// True when a table was chosen; the band then reads its rows from it.
// Without a report root over a data-source manager nothing is asked.
bool select_table(CLxDetail& band, QWidget* owner);
