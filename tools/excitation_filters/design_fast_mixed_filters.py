import math,cmath
M=list(range(-15,16))
fc=1/8
def sinc(m): return 2*fc if m==0 else math.sin(2*math.pi*fc*m)/(math.pi*m)
def I0(x):
    s=1;t=1
    for k in range(1,60):
        t*=(x/2/k)**2; s+=t
    return s
def kw(b): return [I0(b*math.sqrt(1-(m/15)**2))/I0(b) for m in M]
def fit(proto,centre,outer):
    target=outer/centre
    lo_b,hi_b=0.0,8.0
    for _ in range(200):
        b=(lo_b+hi_b)/2
        w=kw(b); h=[proto(m)*w[i] for i,m in enumerate(M)]
        r=h[0]/h[15]
        if abs(r)>abs(target): lo_b=b
        else: hi_b=b
    w=kw(b); h=[proto(m)*w[i] for i,m in enumerate(M)]
    s=centre/h[15]
    return b,[v*s for v in h]
bl,L=fit(sinc,0.252320,-0.005523)
bh,H=fit(lambda m:(1 if m==0 else 0)-sinc(m),0.764706,0.005541)
print(bl,bh)
print(L);print(H)
worst=0
for k in range(0,501):
    f=k/1000
    z=sum((L[i]+H[i])*cmath.exp(-2j*math.pi*f*(m)) for i,m in enumerate(M))
    worst=max(worst,abs(abs(z)-1))
print('worst',worst)
print('L dc',sum(L),'H nyq',sum(h*(-1)**m for h,m in zip(H,M)), 'H dc', sum(H), 'L nyq', sum(h*(-1)**m for h,m in zip(L,M)))
print(','.join('%.9f'%v for v in L))
print(','.join('%.9f'%v for v in H))
