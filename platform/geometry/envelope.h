/*
 * Declares a rectangle object whose whole extent lives in bounds_, next to the traits and spatial
 * predicates it takes from RelationalOperatorBase. Getters read bounds_ directly, while the larger
 * operations check for emptiness first and then rewrite it.
 */
#pragma once
// The Envelope class: an axis-aligned rectangle.
#include "platform/com/unknown.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/relational_operator_base.h"

class Envelope final : public com::Object<IEnvelope>, public geometry::RelationalOperatorBase {
public:
    Envelope() = default;
    // Clone depends on this copy, which must take the base class state along with the bounds.
    Envelope(const Envelope& other) = default;

    esriGeometryType GeometryType() override { return esriGeometryEnvelope; }
    esriGeometryDimension Dimension() override { return esriGeometry2Dimension; }
    bool IsEmpty() override;
    void SetEmpty() override;
    void QueryEnvelope(IEnvelope* out) override;
    void Project(ISpatialReference* reference) override;

    IClonePtr Clone() override;
    bool IsEqual(IClone* other) override;

    // The side getters return the stored value even when the envelope is empty, which can be NaN;
    // ask IsEmpty first. Width and Height return 0 in that case.
    double XMin() override { return bounds_.xmin; }
    void put_XMin(double value) override;
    double YMin() override { return bounds_.ymin; }
    void put_YMin(double value) override;
    double XMax() override { return bounds_.xmax; }
    void put_XMax(double value) override;
    double YMax() override { return bounds_.ymax; }
    void put_YMax(double value) override;
    double ZMin() override { return bounds_.zmin; }
    void put_ZMin(double value) override;
    double ZMax() override { return bounds_.zmax; }
    void put_ZMax(double value) override;
    double MMin() override { return bounds_.mmin; }
    void put_MMin(double value) override;
    double MMax() override { return bounds_.mmax; }
    void put_MMax(double value) override;
    double Width() override;
    void put_Width(double value) override;
    double Height() override;
    void put_Height(double value) override;
    void PutCoords(double xmin, double ymin, double xmax, double ymax) override;
    void QueryCoords(double* xmin, double* ymin, double* xmax, double* ymax) override;
    void Expand(double dx, double dy, bool asRatio) override;
    void Union(IEnvelope* other) override;
    void CenterAt(IPoint* point) override;

    // The points on the bounds are contained: covering, not OGC containment.
    bool Contains(IGeometry* other) override;

    geometry::Bounds bounds() override { return bounds_; }
    void visit_vertices(const std::function<void(std::span<geometry::Vertex>)>& visit) override;
    // Takes the bounds as given, without the sorting that PutCoords does, so the caller must pass
    // them in order or empty.
    void set_bounds(const geometry::Bounds& bounds);

private:
    geometry::GeosGeometryPtr make_geos() override;
    // Guards the edits that need an existing centre or size, raising E_FAIL before anything is
    // changed.
    void require_not_empty();

    geometry::Bounds bounds_;
};
