/*
 * Numbers the kinds of geometry and, separately, their dimensions. The type codes have gaps (8, 10
 * and 12 are unused), so they do not suit a dense array index.
 */
#pragma once
// Geometry type codes, with the platform's values (stored in files and
// compared by callers).

enum esriGeometryType {
    esriGeometryNull = 0,
    esriGeometryPoint = 1,
    esriGeometryMultipoint = 2,
    esriGeometryPolyline = 3,
    esriGeometryPolygon = 4,
    esriGeometryEnvelope = 5,
    esriGeometryPath = 6,
    esriGeometryAny = 7,
    esriGeometryMultiPatch = 9,
    esriGeometryRing = 11,
    esriGeometryLine = 13,
    esriGeometryCircularArc = 14,
    esriGeometryBezier3Curve = 15,
    esriGeometryEllipticArc = 16,
    esriGeometryBag = 17,
    esriGeometryTriangleStrip = 18,
    esriGeometryTriangleFan = 19,
    esriGeometryRay = 20,
    esriGeometrySphere = 21,
};

// The code is not the dimension itself: a one-dimensional geometry has code 2, and 0 means no
// dimension rather than a point.
enum esriGeometryDimension {
    esriGeometry0Dimension = 1,
    esriGeometry1Dimension = 2,
    esriGeometry2Dimension = 4,
    esriGeometry25Dimension = 5,
    esriGeometry3Dimension = 6,
    esriGeometryNoDimension = 0,
};
