/*
 * Adds shared styles to what a container reads and writes.
 */
#include "exchange/kml_container.h"

bool KMLDocument::read_child(IXMLReader& reader, const std::wstring& tag)
{
    // The base goes first; only tags it declines are tried as styles.
    if (KMLContainer::read_child(reader, tag))
        return true;
    boost::shared_ptr<KMLStyleSelector> style;
    if (tag == L"Style")
        style.reset(new KMLStyle);
    else if (tag == L"StyleMap")
        style.reset(new KMLStyleMap);
    else
        return false;
    style->read(reader);
    styles.push_back(style);
    return true;
}

void KMLDocument::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    // KMLFeature's part is called directly so that the styles go between it and the child
    // features.
    KMLFeature::write_children(writer, element);
    for (const auto& style : styles)
        style->write(writer, &element);
    write_child_features(writer, element);
}
