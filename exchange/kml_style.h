/*
 * Holds the style part of the KML object model. KMLColorStyle carries the colour shared by the
 * line, polygon, label and icon styles, and KMLStyle owns one optional object of each of those
 * kinds. KMLStyleMap instead refers to styles by address, one for each display state. The member
 * initialisers matter beyond construction: they are the values that remain when the file omits an
 * element.
 */
#pragma once
// Shared styles of a document.
#include "exchange/kml_object.h"

// Still abstract, since element_name is left to the derived styles.
class KMLColorStyle : public KMLObject {
public:
    using KMLObject::KMLObject;

    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    // 0xAABBGGRR.
    std::uint32_t color = 0x00FF00FF;
    // A file that names no mode, or one other than "random", ends up with normal.
    enum ColorMode { normal = 0, random = 1 } color_mode = normal;
};

class KMLLineStyle : public KMLColorStyle {
public:
    using KMLColorStyle::KMLColorStyle;

    std::wstring element_name() const override { return L"LineStyle"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    double width = 1.0;
};

class KMLPolyStyle : public KMLColorStyle {
public:
    using KMLColorStyle::KMLColorStyle;

    std::wstring element_name() const override { return L"PolyStyle"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    // Written only when false, so these defaults must stay true for a written style to read back
    // the same.
    bool fill = true;
    bool outline = true;
};

class KMLLabelStyle : public KMLColorStyle {
public:
    using KMLColorStyle::KMLColorStyle;

    std::wstring element_name() const override { return L"LabelStyle"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    double scale = 1.0;
};

class KMLIconStyle : public KMLColorStyle {
public:
    using KMLColorStyle::KMLColorStyle;

    std::wstring element_name() const override { return L"IconStyle"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    double scale = 1.0;
    double heading = 0.0;
    // Each coordinate is read from its own attribute, so a file may change one and keep the
    // other's default.
    double hotspot_x = 0.5;
    double hotspot_y = 0.5;
    // Used on writing only while data is empty.
    std::wstring href;
    // The inline image's text as stored (base64, not decoded).
    std::vector<unsigned char> data;

private:
    void read_icon(IXMLReader& reader);
};

// Common base of KMLStyle and KMLStyleMap, so that either can be held through one pointer type; it
// adds no members.
class KMLStyleSelector : public KMLObject {
public:
    using KMLObject::KMLObject;
};

class KMLStyle : public KMLStyleSelector {
public:
    using KMLStyleSelector::KMLStyleSelector;

    std::wstring element_name() const override { return L"Style"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    // Each pointer is null until its element is read, so test it before use.
    boost::shared_ptr<KMLIconStyle> icon_style;
    boost::shared_ptr<KMLLineStyle> line_style;
    boost::shared_ptr<KMLLabelStyle> label_style;
    boost::shared_ptr<KMLPolyStyle> poly_style;
};

class KMLStyleMap : public KMLStyleSelector {
public:
    using KMLStyleSelector::KMLStyleSelector;

    std::wstring element_name() const override { return L"StyleMap"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    // Entry 0 for "normal", entry 1 for "highlight"; empty until the first child element.
    std::vector<std::wstring> style_urls;

private:
    // Needs style_urls to have its two entries already; read_child sees to that before calling.
    void read_pair(IXMLReader& reader);
};
