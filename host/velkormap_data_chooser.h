#pragma once
// Add Data through the catalog chooser: shapefiles, feature classes of file
// geodatabases and GeoPackages, and rasters, several at once.
#include <string>
#include <vector>

class QWidget;

namespace velkormap {

std::vector<std::wstring> choose_data(QWidget* owner);

}  // namespace velkormap
