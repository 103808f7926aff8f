#!/usr/bin/env python3
"""Prints every triangle of a 3MF file's build as "X Y Z RRGGBB": its centre and its colour.

An independent reader for the tests, on Python's own zipfile and XML parser: the model part is
found through the package's root relationship; a triangle's colour is its pid/p1 (or else its
object's pid/pindex) in a base materials group (displaycolor) or a colour group (color).
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

CORE = "{http://schemas.microsoft.com/3dmanufacturing/core/2015/02}"
MATERIAL = "{http://schemas.microsoft.com/3dmanufacturing/material/2015/02}"
RELS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
MODEL_TYPE = "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel"


def main(path):
    package = zipfile.ZipFile(path)
    rels = ET.fromstring(package.read("_rels/.rels"))
    target = next(r.get("Target") for r in rels.iter(RELS + "Relationship") if r.get("Type") == MODEL_TYPE)
    model = ET.fromstring(package.read(target.lstrip("/")))
    resources = model.find(CORE + "resources")
    colours = {}
    for group in resources.findall(CORE + "basematerials"):
        colours[group.get("id")] = [b.get("displaycolor")[1:7] for b in group.findall(CORE + "base")]
    for group in resources.findall(MATERIAL + "colorgroup"):
        colours[group.get("id")] = [c.get("color")[1:7] for c in group.findall(MATERIAL + "color")]
    objects = {o.get("id"): o for o in resources.findall(CORE + "object")}
    for item in model.find(CORE + "build").findall(CORE + "item"):
        obj = objects[item.get("objectid")]
        mesh = obj.find(CORE + "mesh")
        vertices = [tuple(float(v.get(a)) for a in "xyz") for v in mesh.find(CORE + "vertices")]
        for t in mesh.find(CORE + "triangles"):
            corners = [vertices[int(t.get(k))] for k in ("v1", "v2", "v3")]
            centre = [sum(c[k] for c in corners) / 3 for k in range(3)]
            pid = t.get("pid", obj.get("pid"))
            index = int(t.get("p1", obj.get("pindex")))
            print("%.6f %.6f %.6f %s" % (centre[0], centre[1], centre[2], colours[pid][index].upper()))


if __name__ == "__main__":
    main(sys.argv[1])
