#version 330 core
// Built twice: with TEXTURED defined for materials with a texture, without for the rest
// (a texture fetch per pixel is not free on a software renderer), whose colour is lit at
// the vertices already.
flat in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
noperspective in vec3 vLight;
flat in vec3 vEmission;
uniform sampler2D uTexture;
#else
noperspective in vec3 vLit;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
    fragColor = vec4(base.rgb * vLight + vEmission, base.a);
#else
    fragColor = vec4(vLit, vColor.a);
#endif
}
