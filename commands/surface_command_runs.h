#pragma once
// What the surface, hull and fishnet commands do once their dialog closed
// with OK: run the operation over the dialog's choices with the progress
// tracker and show the result in the map. Cancelling raises
// velkor::OperationCancelledException, as any failure raises its error.
class CContourDlg;
class CContourToGridDlg;
class CConvexHull;
class CCreateFishnetDlg;
class IApplication;

namespace velkor {

class ProgressTracker;

// Traces the contour lines into the dialog's output. A failed or cancelled
// run deletes that output, so that no partial lines stay behind.
void run_create_contours(IApplication* application, CContourDlg& dialog, ProgressTracker& tracker);
// Interpolates the contours into the dialog's raster and adds it as a raster
// layer when asked. A failed or cancelled run deletes the raster.
void run_create_grid(IApplication* application, CContourToGridDlg& dialog, ProgressTracker& tracker);
// Builds the hulls (one per group) into the dialog's output and shows it.
// A failed or cancelled run deletes the output.
void run_convex_hull(IApplication* application, CConvexHull& dialog, ProgressTracker& tracker);
// Lays the grid into the dialog's output; with `transparent_polygons` the
// new polygon layer shows outlines only. A failed or cancelled run deletes
// the output.
void run_create_fishnet(IApplication* application, CCreateFishnetDlg& dialog, bool transparent_polygons,
                        ProgressTracker& tracker);

}  // namespace velkor
