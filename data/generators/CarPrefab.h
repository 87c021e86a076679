#pragma once
// What every drivable car prefab shares, whatever its looks: the physics on the root actor
// (body, collider, raycast car, engine with its gears), the lights and nitro switches with the
// paths they drive, and the two axles with their wheels. The wheel's drawn part and the smoke
// place hang below each wheel: "mesh" (spun and lowered by the suspension) and "wheelsmoke".

#include "ObjectDatabaseDescription.h"

#include <functional>
#include <string>
#include <vector>

namespace carprefab {

using D = Description;

// A mesh component drawing the model file's mesh at that path (its vertices, indices and
// appearance "<mesh name>_look").
inline int Mesh(D& d, const std::string& model, const std::string& path)
{
    const std::string look = path.substr(path.rfind('/') + 1) + "_look";
    return d.Component("MeshComponent", {D::RefField("VertexBuffer", d.Asset(model, path + "/vertices")),
                                         D::RefField("IndexBuffers", d.Refs({d.Asset(model, path + "/indices")})),
                                         D::RefField("Appearances", d.Refs({d.Asset(model, path + "/" + look)}))});
}

// An array field of inline structs of floats.
inline Json::Value FloatArray(D& d, const std::string& name, const std::string& element,
                              const std::vector<std::vector<double>>& values, const std::vector<std::string>& keys)
{
    Json::Value array;
    array["kind"] = "array";
    array["element"]["type"] = "InlineStruct";
    array["element"]["struct"] = element;
    array["values"] = Json::Value(Json::arrayValue);
    for (const auto& v : values) {
        Json::Value entry;
        for (size_t i = 0; i < keys.size(); ++i)
            entry[keys[i]] = v[i];
        array["values"].append(entry);
    }
    Json::Value field = D::Field(name, "ArrayRef", d.Add(array));
    field["element"] = array["element"];
    return field;
}

// An axle actor with its two wheels at x = +-0.8 and the given z. wheelChildren gives the actors
// below the wheel that its "mesh" child holds (the drawn tyre first, then any plainer tyre for
// the distance), per side (-1 left, 1 right).
inline int Axle(D& d, const std::string& name, bool front, double z,
                const std::function<std::vector<int>(int side)>& wheelChildren)
{
    Json::Value curve = FloatArray(d, "FrictionCurve", "CurvePoint",
                                   {{0, 0}, {2, 90}, {10, 60}, {12, 100}, {32, 100}, {360, 100}}, {"X", "Y"});
    const int axle = d.Component("RaycastAxleComponent",
                                 {D::Field("FrontAxle", "Bool", front), D::Field("Driven", "Bool", !front),
                                  D::Field("Steerable", "Bool", front), D::Field("GripFactor", "Float", 1.0),
                                  D::Field("Dampening", "Float", 4.5), D::Field("Stiffness", "Float", 55.0), curve});
    std::vector<int> wheels;
    for (int side : {-1, 1}) {
        // Where the tyre smoke comes out; a race loads the smoke itself under this actor
        // (the player's or the other cars' wheel-smoke prefab), a display car has none.
        const int smoke = d.Actor("wheelsmoke", {d.Transform(0, -0.3, 0)});
        // The tyre sits one below the wheel's "mesh" child, where display cars put the blurred texture.
        const int tyre = d.Actor("mesh", {d.Transform(0, 0, 0)}, wheelChildren(side));
        wheels.push_back(d.Actor(side < 0 ? "wheel_left" : "wheel_right",
                                 {d.Transform(0.8 * side, 0, z),
                                  d.Component("RaycastWheelComponent",
                                              {D::Field("Radius", "Float", 0.35), D::Field("RestLength", "Float", 0.3)})},
                                 {tyre, smoke}));
    }
    return d.Actor(name, {d.Transform(0, 0, 0), axle}, wheels);
}

// The root actor's components: transform, body, collider, raycast car and engine, then the
// lights (the headlight meshes they switch) and the nitro flames (their animated meshes).
inline std::vector<int> Physics(D& d, const std::vector<std::string>& lightPaths, const std::vector<std::string>& nitroPaths)
{
    d.Declare("Extents", {"X", "Y", "Z"});
    d.Declare("Gear", {"MaximumSpeed", "Acceleration"});
    d.Declare("CurvePoint", {"X", "Y"});
    Json::Value gears = FloatArray(d, "Gears", "Gear", {{10, 4}, {15, 8}, {28, 6}, {42, 4.5}, {60, 3}},
                                   {"MaximumSpeed", "Acceleration"});
    Json::Value extents = D::Field("HalfExtents", "InlineStruct", Json::Value());
    extents["value"]["X"] = 0.9, extents["value"]["Y"] = 0.4, extents["value"]["Z"] = 2.2;
    extents["struct"] = "Extents";
    auto refs = [&](const std::vector<std::string>& paths) {
        std::vector<int> indexes;
        for (const std::string& path : paths)
            indexes.push_back(d.Ref(path));
        return d.Refs(indexes);
    };
    return {
        d.Transform(0, 0, 0),
        d.Component("RigidBodyComponent", {D::Field("Mass", "Float", 1500.0), D::Field("CollisionGroup", "Int32", 2)}),
        d.Component("BoxColliderComponent", {extents}),
        d.Component("VehicleInputStateComponent", {}),
        d.Component("RaycastCarComponent",
                    {D::Field("GlobalGripFactor", "Float", 0.05), D::Field("DriftModeMaxTurningTorque", "Float", 4400.0),
                     D::Field("ChassisRollDamping", "Float", 1.0), D::Field("DownForceCoefficient", "Float", 0.15),
                     D::Field("ChassisRestHeight", "Float", 0.6)}),
        d.Component("EngineComponent", {D::Field("MinRPM", "Float", 1000.0), D::Field("MaxRPM", "Float", 7000.0),
                                        D::Field("ClutchTimeIn", "Float", 0.1), D::Field("ClutchTimeOut", "Float", 0.2),
                                        gears, D::Field("MaxSpeed", "Float", 55.0)}),
        d.Component("LightsComponent", {D::RefField("LightMeshArray", refs(lightPaths))}),
        d.Component("NitroComponent", {D::RefField("NitroMeshArray", refs(nitroPaths))}),
    };
}

} // namespace carprefab
