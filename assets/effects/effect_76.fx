// Light: the masked part of the picture glows. Each pixel gains "multiplier" times its own
// colour, weighted by the mask's alpha; "multiplier" pulses, blinks or flickers as the scene
// drives it, and may dip slightly below 0 or rise above its intensity. Below 0, "MainFX" dims the
// masked part faintly; "Main" adds nothing there (blending can only add).
// "Main" adds the glow onto whatever the target holds; "MainFX" redraws the whole picture area
// from "Background" with the glow applied. There is no vertex program: the device's own vertex
// stage supplies the picture quad's texture coordinate.
lumoraplay-effect 1

texture Background
texture Mask
float multiplier

sampler BackgroundSampler {
    Texture = Background
    MinFilter = Linear
    MagFilter = Linear
    AddressU = Clamp
    AddressV = Clamp
}

sampler MaskSampler {
    Texture = Mask
    MinFilter = Linear
    MagFilter = Linear
    AddressU = Clamp
    AddressV = Clamp
}

fragment Glow <<<
// The light added over the target; alpha 0 keeps the target's own alpha.
void main() {
    vec2 uv = lp_StageCoord0.xy;
    float m = texture(MaskSampler, uv).a;
    lp_FragColor = vec4(texture(BackgroundSampler, uv).rgb * (multiplier * m), 0.0);
}
>>>

fragment Lit <<<
// The whole picture with its glow.
void main() {
    vec2 uv = lp_StageCoord0.xy;
    float m = texture(MaskSampler, uv).a;
    lp_FragColor = vec4(texture(BackgroundSampler, uv).rgb * (1.0 + multiplier * m), 1.0);
}
>>>

technique Main {
    pass P0 {
        AlphaBlendEnable = true
        SrcBlend = One
        DestBlend = One
        FragmentProgram = Glow
        // Where the mask's alpha is 0 the glow adds 0: the target stays as it is.
        ClipToAlphaOf = Mask
    }
}

technique MainFX {
    pass P0 {
        AlphaBlendEnable = false
        FragmentProgram = Lit
    }
}
