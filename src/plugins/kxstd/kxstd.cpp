// The plug-in's entry: the factories of the standard node classes and their registration, in the
// order that gives the classes their ids and the menus their order. Class names and categories are
// what project files and menus use.
//
// Every row has its place below. A row whose class is not built yet stays commented out where it
// belongs; a class that lands uncomments its factory line and its rows and adds its header.

#include "src/plugins/kxPluginRegistration.h"
#include "src/plugins/kxstd/heightfield/ErosionShader.h"
#include "src/plugins/kxstd/heightfield/HeightfieldDisplacementShader.h"
#include "src/plugins/kxstd/heightfield/HeightfieldErode.h"
#include "src/plugins/kxstd/heightfield/HeightfieldExportLWO.h"
#include "src/plugins/kxstd/heightfield/HeightfieldExtent.h"
#include "src/plugins/kxstd/heightfield/HeightfieldFromShader.h"
#include "src/plugins/kxstd/heightfield/HeightfieldGenerate.h"
#include "src/plugins/kxstd/heightfield/HeightfieldMakeRiver.h"
#include "src/plugins/kxstd/heightfield/HeightfieldMerge.h"
#include "src/plugins/kxstd/heightfield/HeightfieldShader.h"
#include "src/plugins/kxstd/heightfield/HeightfieldSmooth.h"
#include "src/plugins/kxstd/heightfield/HeightfieldSmoothErode.h"
#include "src/plugins/kxstd/heightfield/HeightfieldVertical.h"
#include "src/plugins/kxstd/heightfield/MOLAMapShader.h"
#include "src/plugins/kxstd/heightfield/Notifier.h"
#include "src/plugins/kxstd/planet/SphereGeometryShader.h"
#include "src/plugins/kxstd/surface/DefaultShader.h"
#include "src/plugins/kxstd/surface/DistributionShaders.h"
#include "src/plugins/kxstd/surface/ImageMapShader.h"
#include "src/plugins/kxstd/surface/MixShaders.h"
#include "src/plugins/kxstd/surface/PlainShaders.h"
#include "src/plugins/kxstd/surface/ReflectiveShader.h"
#include "src/plugins/kxstd/surface/SurfaceLayer.h"
#include "src/plugins/kxstd/terrain/AlpineFractalShader.h"
#include "src/plugins/kxstd/terrain/ComputeNormal.h"
#include "src/plugins/kxstd/terrain/CraterShader.h"
#include "src/plugins/kxstd/terrain/FakeStonesShader.h"
#include "src/plugins/kxstd/terrain/PowerFractalShaderV2.h"
#include "src/plugins/kxstd/terrain/PowerFractalShaderV3.h"
#include "src/plugins/kxstd/terrain/RedirectShaders.h"
#include "src/plugins/kxstd/terrain/StrataAndOutcropsShader.h"
#include "src/plugins/kxstd/terrain/TerrainSets.h"
#include "src/plugins/kxstd/terrain/TwistAndShearShader.h"
#include "src/plugins/kxstd/terrain/VisualiseShaders.h"

#include <vector>

// Each class needs one factory line, however many rows use it: ImageMapShader stands once here and
// twice in the table. The lines come ahead of the table because its rows refer to the factories.
// The C++ name here and the registered name in the row are independent, as with
// HeightfieldErosionExperiment, which is registered as heightfield_erode_experiment, so renaming a
// class need not touch the string that projects store. The notifier's line uses the other macro
// and supplies Notifier_Create and Notifier_Destroy, which the startup function names directly
// instead of going through a row.
KX_FACTORIES(DefaultShader)
KX_FACTORIES(SurfaceLayer)
KX_FACTORIES(AlpineFractalShader)
KX_FACTORIES(DistributionShaderV2)
KX_FACTORIES(DistributionShaderV3)
KX_FACTORIES(DistributionShaderV4)
// KX_FACTORIES(CloudLayerV2)
KX_FACTORIES(LayeredShader)
// KX_FACTORIES(CloudFractalShaderV3)
KX_FACTORIES(CraterShader)
KX_FACTORIES(ColourAdjustShader)
KX_FACTORIES(ConstantShader)
KX_FACTORIES(DistanceShader)
KX_FACTORIES(ErosionShader)
KX_FACTORIES(FakeStonesShader)
KX_FACTORIES(HeightfieldDisplacementShader)
KX_FACTORIES(HeightfieldShader)
KX_FACTORIES(ImageMapShader)
KX_FACTORIES(LambertShader)
KX_FACTORIES(MergeShader)
KX_FACTORIES(MOLAMapShader)
KX_FACTORIES(MultiShader)
// KX_FACTORIES(PlanetAtmosphere)
// KX_FACTORIES(PlanetSurfaceShader)
KX_FACTORIES(PowerFractalShaderV2)
KX_FACTORIES(PowerFractalShaderV3)
KX_FACTORIES(RedirectShader)
KX_FACTORIES(ReflectiveShader)
KX_FACTORIES(TranslucentShader)
KX_FACTORIES(StrataAndOutcropsShaderV2)
KX_FACTORIES(TransformShader)
KX_FACTORIES(TwistAndShearShader)
KX_FACTORIES(VisualiseNormal)
KX_FACTORIES(VisualiseTexCoords)
KX_FACTORIES(WarpShader)
// KX_FACTORIES(WaterShader)
KX_FACTORIES(SphereGeometryShader)
KX_FACTORIES(TerrainSet)
KX_FACTORIES(ShaderSet)
KX_FACTORIES(TexCoordsFromXYZ)
KX_FACTORIES(ComputeNormal)
KX_FACTORIES(ComputeTerrain)
KX_FACTORIES(HeightfieldGenerate)
KX_FACTORIES(HeightfieldAdjustVertical)
KX_FACTORIES(HeightfieldClipVertical)
KX_FACTORIES(HeightfieldCurveVertical)
KX_FACTORIES(HeightfieldCrop)
KX_FACTORIES(HeightfieldErodeV2)
KX_FACTORIES(HeightfieldErodeV3)
KX_FACTORIES(HeightfieldExportLWO)
KX_FACTORIES(HeightfieldFromShader)
KX_FACTORIES(HeightfieldMakeRiver)
KX_FACTORIES(HeightfieldMerge)
KX_FACTORIES(HeightfieldResize)
KX_FACTORIES(HeightfieldSmooth)
KX_FACTORIES(HeightfieldSmoothErode)
KX_FACTORIES(HeightfieldErosionExperiment)
// KX_FACTORIES(GrassClump)
// KX_FACTORIES(Planet)
// KX_FACTORIES(Populator3)
// KX_FACTORIES(Rock)
// KX_FACTORIES(KXOReader)
// KX_FACTORIES(Lake)
// KX_FACTORIES(ObjectWriterKXO)
KX_CAPITALISED_FACTORIES(Notifier, Notifier)

namespace
{
// Two names appear twice, so that their class is offered in two menus, and the alpine fractal is
// also registered, hidden, under a second name.
std::vector<kxPluginRow> const kRows = {
    KX_ROW("shader/surface", "default_shader", DefaultShader),
    KX_ROW("shader/surface", "surface_layer", SurfaceLayer),
    KX_ROW("shader/displacement", "alpine_fractal_shader", AlpineFractalShader),
    KX_ROW("hidden", "distribution_shader_v2", DistributionShaderV2),
    KX_ROW("hidden", "distribution_shader_v3", DistributionShaderV3),
    KX_ROW("shader/colour", "distribution_shader_v4", DistributionShaderV4),
    // KX_ROW("shader/atmosphere", "cloud_layer_v2", CloudLayerV2),
    KX_ROW("hidden", "layered_shader", LayeredShader),
    // KX_ROW("shader/colour", "cloud_fractal_shader_v3", CloudFractalShaderV3),
    KX_ROW("shader/displacement", "crater_shader", CraterShader),
    KX_ROW("shader/colour", "colour_adjust_shader", ColourAdjustShader),
    KX_ROW("shader/surface", "constant_shader", ConstantShader),
    KX_ROW("shader/colour", "distance_shader", DistanceShader),
    KX_ROW("hidden", "erosion_shader", ErosionShader),
    KX_ROW("shader/displacement", "fake_stones_shader", FakeStonesShader),
    KX_ROW("hidden", "heightfield_displacement_shader", HeightfieldDisplacementShader),
    KX_ROW("shader/displacement/heightfield", "heightfield_shader", HeightfieldShader),
    KX_ROW("shader/colour", "image_map_shader", ImageMapShader),
    KX_ROW("shader/displacement", "image_map_shader", ImageMapShader),
    KX_ROW("shader/surface", "lambert_shader", LambertShader),
    KX_ROW("shader/mix", "merge_shader", MergeShader),
    KX_ROW("shader/displacement", "MOLA_map_shader", MOLAMapShader),
    KX_ROW("shader/", "multi_shader", MultiShader),
    // KX_ROW("shader/atmosphere", "planet_atmosphere", PlanetAtmosphere),
    // KX_ROW("hidden", "planet_surface_shader", PlanetSurfaceShader),
    KX_ROW("hidden", "power_fractal_shader_v2", PowerFractalShaderV2),
    KX_ROW("shader/displacement", "power_fractal_shader_v3", PowerFractalShaderV3),
    KX_ROW("shader/colour", "power_fractal_shader_v3", PowerFractalShaderV3),
    KX_ROW("shader/displacement", "redirect_shader", RedirectShader),
    KX_ROW("shader/surface", "reflective_shader", ReflectiveShader),
    KX_ROW("hidden", "translucent_shader", TranslucentShader),
    KX_ROW("shader/displacement", "strata_and_outcrops_shader_v2", StrataAndOutcropsShaderV2),
    KX_ROW("shader/transform", "transform_shader", TransformShader),
    KX_ROW("shader/displacement", "twist_and_shear_shader", TwistAndShearShader),
    KX_ROW("shader/colour", "visualise_normal", VisualiseNormal),
    KX_ROW("shader/colour", "visualise_tex_coords", VisualiseTexCoords),
    KX_ROW("shader/transform", "warp_shader", WarpShader),
    // KX_ROW("shader/surface", "water_shader", WaterShader),
    KX_ROW("hidden", "sphere_geometry_shader", SphereGeometryShader),
    KX_ROW("hidden", "terrain_set", TerrainSet), KX_ROW("hidden", "shader_set", ShaderSet),
    KX_ROW("shader/utility", "tex_coords_from_XYZ", TexCoordsFromXYZ),
    KX_ROW("shader/utility", "compute_normal", ComputeNormal),
    KX_ROW("shader/utility", "compute_terrain", ComputeTerrain),
    KX_ROW("hidden", "experiment_TEST", AlpineFractalShader),
    KX_ROW("heightfield_operator", "heightfield_generate", HeightfieldGenerate),
    KX_ROW("heightfield_operator", "heightfield_adjust_vertical", HeightfieldAdjustVertical),
    KX_ROW("heightfield_operator", "heightfield_clip_vertical", HeightfieldClipVertical),
    KX_ROW("heightfield_operator", "heightfield_curve_vertical", HeightfieldCurveVertical),
    KX_ROW("heightfield_operator", "heightfield_crop", HeightfieldCrop),
    KX_ROW("hidden", "heightfield_erode_v2", HeightfieldErodeV2),
    KX_ROW("heightfield_operator", "heightfield_erode_v3", HeightfieldErodeV3),
    KX_ROW("heightfield_operator", "heightfield_export_LWO", HeightfieldExportLWO),
    KX_ROW("heightfield_operator", "heightfield_from_shader", HeightfieldFromShader),
    KX_ROW("heightfield_operator", "heightfield_make_river", HeightfieldMakeRiver),
    KX_ROW("heightfield_operator", "heightfield_merge", HeightfieldMerge),
    KX_ROW("heightfield_operator", "heightfield_resize", HeightfieldResize),
    KX_ROW("heightfield_operator", "heightfield_smooth", HeightfieldSmooth),
    KX_ROW("heightfield_operator", "heightfield_smooth_erode", HeightfieldSmoothErode),
    KX_ROW("hidden", "heightfield_erode_experiment", HeightfieldErosionExperiment),
    // KX_ROW("object", "grass_clump", GrassClump),
    // KX_ROW("object", "planet", Planet),
    // KX_ROW("hidden", "populator_v3", Populator3),
    // KX_ROW("object", "rock", Rock),
    // KX_ROW("object", "kxo_reader", KXOReader),
    // KX_ROW("water", "lake", Lake),
    // KX_ROW("hidden", "object_writer_kxo", ObjectWriterKXO),
};
} // namespace

// Hands the table to the host row by row, from first to last, so the position of a row decides
// when its class is registered; a row inserted in the middle shifts the turn of all that follow,
// and the notifier still comes after them. A class with two rows is simply added twice with the
// same factories: image_map_shader goes in under shader/colour and then under shader/displacement.
// The table is a namespace-scope object, built before this function can be called. The info
// pointer must be valid, as it is used without a test.
long vxPluginStartup(vxPluginStartupInfo* info)
{
    // A refused row is reported by the registry and does not stop the others.
    for (kxPluginRow const& row : kRows)
        info->AddClass(vxString(row.category), vxString(row.name), row.create, row.destroy);
    // The notifier has always registered with the registry itself, after the table.
    vxClasses.AddClass(vxString("function/debug"), vxString("notifier"), Notifier_Create, Notifier_Destroy);
    // The result does not depend on the registrations: what AddClass reports is not looked at, so
    // 1 is returned even when a row was refused. A caller cannot learn from it whether each class
    // is available.
    return 1;
}
